// A path text in DOS's buffer or on the heap.
#include "scan/path_text.h"

#include <cstring>

#include "platform/platform.h"

namespace vantro::scan {

namespace pf = vantro::platform;

PathText::~PathText() {
    // in_place_ is part of the object, so only a grown text is freed.
    if (text_ != in_place_) pf::heap_free(text_);
}

bool PathText::append(const char* part) { return append(part, std::strlen(part)); }

bool PathText::append(const char* part, std::size_t count) {
    // Equality counts as full because the terminator needs a byte: 70 characters in 80 bytes take
    // 9 more, not 10.
    if (count >= capacity_ - length_) {
        if (!grows_) return false;
        // Doubled in a local, so a failed allocation leaves the text and its capacity as they
        // were.
        std::size_t capacity = capacity_;
        while (count >= capacity - length_) capacity *= 2;
        auto* bigger = static_cast<char*>(pf::heap_alloc(capacity));
        if (bigger == nullptr) return false;
        std::memcpy(bigger, text_, length_ + 1);
        if (text_ != in_place_) pf::heap_free(text_);
        text_ = bigger;
        capacity_ = capacity;
    }
    std::memcpy(text_ + length_, part, count);
    length_ += count;
    text_[length_] = '\0';
    return true;
}

void PathText::cut(std::size_t length) {
    // A length at or past the end changes nothing, so a cut never lengthens the text.
    if (length >= length_) return;
    length_ = length;
    text_[length_] = '\0';
}

}  // namespace vantro::scan
