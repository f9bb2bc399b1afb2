// Bounded text helpers: every copy, append and format into a fixed buffer goes through these,
// so no text ever runs past its buffer. Each returns false when the text had to be cut.
#pragma once

#include <cstddef>

namespace vantro::ui {

bool copy_text(char* dst, std::size_t capacity, const char* src);
bool append_text(char* dst, std::size_t capacity, const char* src);
bool format_text(char* dst, std::size_t capacity, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Upper-cases a to z in place; every other byte stays.
void upper_text(char* text);

template <std::size_t N>
bool copy_text(char (&dst)[N], const char* src) {
    return copy_text(dst, N, src);
}
template <std::size_t N>
bool append_text(char (&dst)[N], const char* src) {
    return append_text(dst, N, src);
}

}  // namespace vantro::ui
