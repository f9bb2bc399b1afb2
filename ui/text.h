// Bounded text helpers: every copy, append and format into a fixed buffer goes through these,
// so no text ever runs past its buffer. Each returns false when the text had to be cut.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vantro::ui {

bool copy_text(char* dst, std::size_t capacity, const char* src);
bool append_text(char* dst, std::size_t capacity, const char* src);
bool format_text(char* dst, std::size_t capacity, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// a to z upper-cased; every other byte (CP437 glyphs above 127 included) as it is.
constexpr uint8_t upper_byte(uint8_t c) {
    return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c;
}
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
