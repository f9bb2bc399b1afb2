// Linux mode's index of a file's lines for the viewer: where each screen line starts, found as far
// as the viewer asks and no further, so the first page of a file of any size shows at once. A
// screen line ends after a line feed, or before the character that would take it past
// wrap_columns columns (never inside a character). The index grows through the platform heap,
// as far as memory allows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/platform.h"

namespace vantro::browse {

// What the viewer's Right reaches: its 78 columns from the largest offset, 177.
inline constexpr int wrap_columns = 255;
// No screen line is longer: every piece of text is at least a column wide and at most 14 bytes
// long, so 255 columns take at most 3,570 bytes, and a line feed after a carriage return two more.
inline constexpr std::size_t max_screen_line_bytes = 4096;

// The bytes of the screen line at the start of `text`, its line feed (and a carriage return just
// before it) included. Pre: `text` holds all that is left of the file or at least
// max_screen_line_bytes, and is not empty.
std::size_t screen_line_length(std::string_view text);

class LineIndex {
public:
    // `file` is borrowed: it must outlive the index. The index reads it from where it stands,
    // seeking back there whenever others (the viewer's rows) have read elsewhere.
    explicit LineIndex(platform::DosFile* file) : file_(file) {}
    LineIndex(const LineIndex&) = delete;
    LineIndex& operator=(const LineIndex&) = delete;

    // The first blocks of the index and of its read buffer; false when the heap has no room.
    bool start();
    // Indexes until at least `wanted` lines are known or the file ends; returns the lines known.
    // When the index cannot grow it stops short, with out_of_memory() set from then on. The
    // file's size is looked at first (once a call): the lines of a file cut short since go, and
    // one that grew is read on from where it had ended.
    int32_t reach(int32_t wanted);
    int32_t count() const { return count_; }
    bool complete() const { return complete_; }
    bool out_of_memory() const { return out_of_memory_; }
    // Where line `line` begins, and where the one after it does. Pre: 0 <= line < count().
    int64_t begin(int32_t line) const { return offsets_.get()[line]; }
    int64_t end(int32_t line) const { return offsets_.get()[line + 1]; }

private:
    // The buffer holds at least max_screen_line_bytes unindexed bytes, or the rest of the file.
    void fill();
    bool grow();
    void follow_size();
    // Forgets the lines from `line` on, and what was read past its start, to read them again.
    void read_again_from(int32_t line);

    platform::DosFile* file_;
    platform::HeapPtr<int64_t> offsets_;  // offsets_[count_] is where the next line begins
    int32_t capacity_ = 0;
    int32_t count_ = 0;
    bool complete_ = false;
    bool out_of_memory_ = false;

    platform::HeapPtr<char> buffer_;
    std::size_t first_ = 0;  // the first byte not yet indexed
    std::size_t last_ = 0;   // one past the last byte read
    int64_t read_at_ = 0;    // the file's offset of buffer_[last_]
    bool at_eof_ = false;
};

}  // namespace vantro::browse
