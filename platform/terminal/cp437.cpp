// The reverse of the code page table, built from it at compile time so the two never disagree.
#include "platform/terminal/cp437.h"

#include <algorithm>
#include <utility>

namespace vantro::platform {

namespace {

constexpr bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Needs at least one byte, since bytes[0] is read unchecked; both callers that take outside text
// test for empty first. Each continuation byte adds six bits: E2 98 BA gives 2, then 0x98, then
// 0x263A.
constexpr Utf8Char decode(std::string_view bytes) {
    using S = Utf8Char::Status;
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) return {S::complete, lead, 1};
    std::size_t length = 0;
    char32_t value = 0;
    char32_t smallest = 0;  // below this the form is overlong
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
        return {S::invalid, 0, 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        // Taking all the remaining bytes makes a cut-off tail a single '?' in utf8_to_cp437.
        if (i >= bytes.size()) return {S::incomplete, 0, bytes.size()};
        const auto b = static_cast<unsigned char>(bytes[i]);
        // Only the lead is consumed, so the byte that broke the sequence is read again as a
        // possible lead: C3 41 becomes '?' and then 'A'.
        if (!is_continuation(b)) return {S::invalid, 0, 1};
        value = value << 6 | (b & 0x3F);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return {S::invalid, 0, 1};
    return {S::complete, value, length};
}

using Glyph = std::pair<char32_t, uint8_t>;

// Byte 0 is left out: its blank belongs to 0x20.
constexpr std::array<Glyph, 255> build_reverse() {
    std::array<Glyph, 255> glyphs{};
    for (std::size_t byte = 1; byte < 256; ++byte)
        glyphs[byte - 1] = {decode(cp437_to_utf8[byte]).code_point, static_cast<uint8_t>(byte)};
    // Pairs order by code point first, which the binary search in unicode_to_cp437 depends on.
    std::sort(glyphs.begin(), glyphs.end());
    return glyphs;
}

constexpr std::array<Glyph, 255> unicode_glyphs = build_reverse();

// Sorting has put equal code points side by side. With a duplicate, the lookup would only ever
// return the lower byte.
static_assert(std::adjacent_find(unicode_glyphs.begin(), unicode_glyphs.end(),
                                 [](const Glyph& a, const Glyph& b) { return a.first == b.first; }) ==
                  unicode_glyphs.end(),
              "every glyph of the code page is distinct");

}  // namespace

Utf8Char utf8_decode(std::string_view bytes) {
    if (bytes.empty()) return {Utf8Char::Status::incomplete, 0, 0};
    return decode(bytes);
}

std::optional<uint8_t> unicode_to_cp437(char32_t code_point) {
    // The table's bytes start at 1, so a key with byte 0 sorts just before the entry for its code
    // point.
    const auto it = std::lower_bound(unicode_glyphs.begin(), unicode_glyphs.end(),
                                     Glyph{code_point, 0});
    if (it == unicode_glyphs.end() || it->first != code_point) return std::nullopt;
    return it->second;
}

std::string utf8_to_cp437(std::string_view text) {
    std::string out;
    while (!text.empty()) {
        const Utf8Char c = decode(text);
        const auto byte = c.status == Utf8Char::Status::complete ? unicode_to_cp437(c.code_point)
                                                                 : std::nullopt;
        // U+0000 also becomes '?', as the reverse table has no entry for it.
        out += static_cast<char>(byte.value_or('?'));
        text.remove_prefix(std::max<std::size_t>(c.length, 1));
    }
    return out;
}

}  // namespace vantro::platform
