// The viewer's screen lines in Linux mode: where each one ends, and the index of their starts,
// read from the file through a buffer of its own as far as it is asked for.
#include "browse/line_index.h"

#include <algorithm>
#include <cstring>

#include "ui/host_text.h"

namespace vantro::browse {

namespace pf = vantro::platform;

namespace {

constexpr int32_t first_capacity = 4096;
constexpr std::size_t buffer_bytes = 65536;
// The list browser's items are 32-bit.
constexpr int32_t most_lines = INT32_MAX - 1;

}  // namespace

std::size_t screen_line_length(std::string_view text) {
    // No screen line is longer than max_screen_line_bytes: the line feed is looked for no
    // further, or a file without one would be searched to the buffer's end for every line.
    text = text.substr(0, max_screen_line_bytes);
    const std::size_t feed = text.find('\n');
    const std::size_t ends = feed == std::string_view::npos ? text.size() : feed;
    // Without a tab no byte takes more than a column, so a short line needs no closer look.
    if (ends <= static_cast<std::size_t>(wrap_columns) && text.substr(0, ends).find('\t') == std::string_view::npos)
        return feed == std::string_view::npos ? ends : feed + 1;

    int column = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == '\n') return at + 1;
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') return at + 2;
        if (text[at] == '\t') {
            // A tab that would pass the last column fills the line to it, and ends it.
            column = (column / ui::tab_columns + 1) * ui::tab_columns;
            ++at;
            if (column >= wrap_columns) return at;
            continue;
        }
        // A byte below 0x80 with no combining mark after it is a column of its own.
        const auto b = static_cast<uint8_t>(text[at]);
        if (b < 0x80 && b != '\r' && (at + 1 == text.size() || static_cast<uint8_t>(text[at + 1]) < 0x80)) {
            if (column + 1 > wrap_columns) return at;
            ++column;
            ++at;
            continue;
        }
        const ui::HostChar piece = ui::next_host_char(text.substr(at), ui::Unprintable::pictured);
        if (column + piece.width > wrap_columns) return at;
        column += piece.width;
        at += piece.length;
    }
    return at;
}

bool LineIndex::start() {
    offsets_.reset(static_cast<int64_t*>(pf::heap_alloc(static_cast<std::size_t>(first_capacity) * sizeof(int64_t))));
    buffer_.reset(static_cast<char*>(pf::heap_alloc(buffer_bytes)));
    if (!offsets_ || !buffer_) return false;
    capacity_ = first_capacity;
    offsets_.get()[0] = 0;
    return true;
}

void LineIndex::fill() {
    if (last_ - first_ >= max_screen_line_bytes || at_eof_) return;
    char* data = buffer_.get();
    std::memmove(data, data + first_, last_ - first_);
    last_ -= first_;
    first_ = 0;
    // The viewer's rows read the same file: carry on from where the index had got to.
    if (pf::dos_tell(file_) != read_at_ && pf::dos_seek(file_, read_at_) != 0) {
        at_eof_ = true;
        return;
    }
    const int64_t got = pf::dos_read(file_, data + last_, buffer_bytes - last_);
    if (got <= 0) {
        at_eof_ = true;
        return;
    }
    last_ += static_cast<std::size_t>(got);
    read_at_ += got;
}

bool LineIndex::grow() {
    if (capacity_ >= most_lines) return false;
    const int32_t bigger = capacity_ > most_lines / 2 ? most_lines + 1 : capacity_ * 2;
    pf::HeapPtr<int64_t> grown(static_cast<int64_t*>(pf::heap_alloc(static_cast<std::size_t>(bigger) * sizeof(int64_t))));
    if (!grown) return false;
    std::memcpy(grown.get(), offsets_.get(), static_cast<std::size_t>(count_ + 1) * sizeof(int64_t));
    offsets_ = std::move(grown);
    capacity_ = bigger;
    return true;
}

void LineIndex::read_again_from(int32_t line) {
    count_ = line;
    read_at_ = offsets_.get()[line];
    first_ = last_ = 0;
    complete_ = false;
    out_of_memory_ = false;
    // What the file's own buffer holds from there may be older than the change.
    at_eof_ = pf::dos_seek(file_, read_at_) != 0;
}

void LineIndex::follow_size() {
    const int64_t size = pf::dos_file_size(file_);
    if (size < 0) return;
    if (size < read_at_) {
        // The lines that still end within the file stay; the one it now ends inside is read again.
        const int64_t* ends = offsets_.get() + 1;
        read_again_from(static_cast<int32_t>(std::upper_bound(ends, ends + count_, size) - ends));
    } else if (size > read_at_ && at_eof_ && count_ < most_lines) {
        // The last line may have had no line feed, and been carried on.
        read_again_from(std::max(count_ - 1, 0));
    }
}

int32_t LineIndex::reach(int32_t wanted) {
    follow_size();
    while (count_ < wanted && !complete_ && !out_of_memory_) {
        fill();
        if (first_ == last_) {
            complete_ = true;
            break;
        }
        if (count_ + 1 >= capacity_ && !grow()) {
            out_of_memory_ = true;
            break;
        }
        const std::size_t length = screen_line_length(std::string_view(buffer_.get() + first_, last_ - first_));
        first_ += length;
        int64_t* offsets = offsets_.get();
        offsets[count_ + 1] = offsets[count_] + static_cast<int64_t>(length);
        if (++count_ == most_lines) complete_ = true;
    }
    return count_;
}

}  // namespace vantro::browse
