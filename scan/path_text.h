// A path text as the mode allows it: in DOS mode the program's 80-byte buffer, which a text that
// would not fit is refused by; in Linux mode any length, grown on the platform heap.
#pragma once

#include <cstddef>

#include "scan/dir_table.h"

namespace vantro::scan {

class PathText {
public:
    explicit PathText(bool grows) : grows_(grows) {}
    ~PathText();
    PathText(const PathText&) = delete;
    PathText& operator=(const PathText&) = delete;

    const char* c_str() const { return text_; }
    std::size_t length() const { return length_; }
    // Whether a text that does not fit makes room (Linux mode) rather than being refused.
    bool grows() const { return grows_; }
    // Appends the first `count` bytes of `part` (all of it without `count`); false, the text as it
    // was, when it would not fit the DOS buffer or the heap has no room for it.
    bool append(const char* part);
    bool append(const char* part, std::size_t count);
    // Back to its first `length` bytes.
    void cut(std::size_t length);

private:
    char in_place_[dos_text_size] = {};
    char* text_ = in_place_;  // in_place_, or a heap block of capacity_ bytes
    std::size_t capacity_ = dos_text_size;
    std::size_t length_ = 0;
    bool grows_;
};

}  // namespace vantro::scan
