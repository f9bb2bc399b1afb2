// Searching a file in blocks: each block keeps the last bytes of the one before it, so a match
// across their border is found, and no match is looked at twice.
#include "browse/file_search.h"

#include <algorithm>
#include <cstring>

namespace vantro::browse {

namespace pf = vantro::platform;

namespace {

constexpr std::size_t block_bytes = std::size_t{1} << 20;

class BlockSearch {
public:
    BlockSearch(pf::DosFile* file, const ui::TextMatch& match, SearchWatch watch, int64_t total)
        : file_(file), match_(match), watch_(watch), total_(total),
          buffer_(static_cast<char*>(pf::heap_alloc(block_bytes + ui::TextMatch::max_length))) {}

    bool ready() const { return buffer_ != nullptr; }
    bool stopped() const { return stopped_; }

    // The first match starting in [from, to); -1 when none.
    int64_t first(int64_t from, int64_t to) {
        if (from >= to || pf::dos_seek(file_, from) != 0) return -1;
        const std::size_t keep = match_.length() - 1;
        char* data = buffer_.get();
        std::size_t held = 0;  // bytes carried from the block before
        int64_t base = from;   // the file offset of data[0]
        for (;;) {
            const int64_t got = pf::dos_read(file_, data + held, block_bytes);
            if (got <= 0) return -1;
            const std::size_t size = held + static_cast<std::size_t>(got);
            const std::size_t at = match_.find(std::string_view(data, size));
            if (at != std::string_view::npos) return base + static_cast<int64_t>(at) < to ? base + static_cast<int64_t>(at) : -1;
            if (base + static_cast<int64_t>(size) >= to + static_cast<int64_t>(keep) || told(got)) return -1;
            held = std::min(keep, size);
            std::memmove(data, data + size - held, held);
            base += static_cast<int64_t>(size - held);
        }
    }

    // The last match starting in [from, to); -1 when none.
    int64_t last(int64_t from, int64_t to, int64_t size) {
        const auto keep = static_cast<int64_t>(match_.length() - 1);
        int64_t end = std::min(to + keep, size);  // a match starting before `to` ends by here
        while (end - from > keep) {
            const int64_t start = std::max(from, end - static_cast<int64_t>(block_bytes));
            const auto length = static_cast<std::size_t>(end - start);
            if (!read_at(start, length)) return -1;
            const std::size_t at = match_.find_last(std::string_view(buffer_.get(), length),
                                                    static_cast<std::size_t>(std::min(to, end) - start));
            if (at != std::string_view::npos) return start + static_cast<int64_t>(at);
            if (start == from || told(static_cast<int64_t>(length))) return -1;
            end = start + keep;
        }
        return -1;
    }

private:
    bool read_at(int64_t at, std::size_t length) {
        if (pf::dos_seek(file_, at) != 0) return false;
        for (std::size_t read = 0; read < length;) {
            const int64_t got = pf::dos_read(file_, buffer_.get() + read, length - read);
            if (got <= 0) return false;
            read += static_cast<std::size_t>(got);
        }
        return true;
    }

    // Another block searched; true when the watch stops the search.
    bool told(int64_t bytes) {
        done_ += bytes;
        if (watch_ && watch_(std::min(done_, total_), total_)) stopped_ = true;
        return stopped_;
    }

    pf::DosFile* file_;
    const ui::TextMatch& match_;
    SearchWatch watch_;
    int64_t total_;
    int64_t done_ = 0;
    bool stopped_ = false;
    pf::HeapPtr<char> buffer_;
};

}  // namespace

FileFind find_in_file(pf::DosFile* file, const ui::TextMatch& match, int64_t from, Direction direction,
                      SearchWatch watch) {
    const int64_t size = pf::dos_file_size(file);
    if (size < 0 || match.length() == 0) return {FileFind::not_found};
    from = std::clamp<int64_t>(from, 0, size);
    BlockSearch search(file, match, watch, size);
    if (!search.ready()) return {FileFind::out_of_memory};
    const bool forward = direction == Direction::forward;
    // This side of `from`, then round the other end back to it.
    for (const bool wrapped : {false, true}) {
        const int64_t at = forward ? (wrapped ? search.first(0, from) : search.first(from, size))
                                   : (wrapped ? search.last(from, size, size) : search.last(0, from, size));
        if (search.stopped()) return {FileFind::stopped};
        if (at >= 0) return {FileFind::found, at, wrapped};
    }
    return {FileFind::not_found};
}

}  // namespace vantro::browse
