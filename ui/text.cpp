// Bounded copies, appends and formats into fixed text buffers.
#include "ui/text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace vantro::ui {

// Capacities count the terminator: a text that doesn't fit keeps its leading bytes and yields
// false, and append_text finds the end of dst, then leaves the cut to copy_text.
bool copy_text(char* dst, std::size_t capacity, const char* src) {
    if (capacity == 0) return false;
    const std::size_t length = std::strlen(src);
    const std::size_t kept = length < capacity ? length : capacity - 1;
    // memmove, since src may overlap dst.
    std::memmove(dst, src, kept);
    dst[kept] = '\0';
    return kept == length;
}

bool append_text(char* dst, std::size_t capacity, const char* src) {
    const std::size_t used = strnlen(dst, capacity);
    // No terminator within capacity: dst is left untouched.
    if (used >= capacity) return false;
    return copy_text(dst + used, capacity - used, src);
}

bool format_text(char* dst, std::size_t capacity, const char* format, ...) {
    if (capacity == 0) return false;
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(dst, capacity, format, args);
    va_end(args);
    if (written < 0) {
        dst[0] = '\0';
        return false;
    }
    // vsnprintf returns the length the whole text needs, so with capacity 8, 7 fits and 8 was cut.
    return static_cast<std::size_t>(written) < capacity;
}

void upper_text(char* text) {
    for (; *text != '\0'; ++text) *text = static_cast<char>(upper_byte(static_cast<uint8_t>(*text)));
}

}  // namespace vantro::ui
