// Boyer-Moore-Horspool over bytes, each character of the text matched in either of its forms when
// the text asks for either case: the two forms of every case pair known take the same bytes, so
// a match is as long as the text.
#include "ui/text_match.h"

#include <algorithm>
#include <cstring>

namespace vantro::ui {

namespace {

// Capitals first..last, every step-th, whose small letters lie `delta` above them.
struct CaseRange {
    uint32_t first, last;
    uint32_t delta;
    uint32_t step;
};
constexpr CaseRange case_ranges[] = {
    {0x41, 0x5A, 0x20, 1},    {0xC0, 0xD6, 0x20, 1},   {0xD8, 0xDE, 0x20, 1},   // A-Z, Latin-1
    {0x100, 0x12E, 1, 2},     {0x132, 0x136, 1, 2},    {0x139, 0x147, 1, 2},    // Latin Extended-A
    {0x14A, 0x176, 1, 2},     {0x179, 0x17D, 1, 2},
    {0x391, 0x3A1, 0x20, 1},  {0x3A3, 0x3AB, 0x20, 1},                          // Greek
    {0x400, 0x40F, 0x50, 1},  {0x410, 0x42F, 0x20, 1},                          // Cyrillic
};

bool in_range(const CaseRange& r, uint32_t c) { return c >= r.first && c <= r.last && (c - r.first) % r.step == 0; }

// The other form of a letter of a case pair, or the character itself.
uint32_t other_case(uint32_t c, bool& capital) {
    capital = false;
    for (const CaseRange& r : case_ranges) {
        if (in_range(r, c)) {
            capital = true;
            return c + r.delta;
        }
        if (c >= r.delta && in_range(r, c - r.delta)) return c - r.delta;
    }
    return c;
}

// The character of one or two bytes at the start of `text` (every letter above lies below
// U+0800), or 0 with length 1 for any other byte.
uint32_t decode(std::string_view text, std::size_t& length) {
    const auto b = static_cast<uint8_t>(text[0]);
    length = 1;
    if (b < 0x80) return b;
    if (b >= 0xC2 && b < 0xE0 && text.size() > 1 && (static_cast<uint8_t>(text[1]) & 0xC0) == 0x80) {
        length = 2;
        return (static_cast<uint32_t>(b & 0x1F) << 6) | (static_cast<uint8_t>(text[1]) & 0x3F);
    }
    // A longer character's bytes one at a time: none of them is a letter with a case here.
    return 0;
}

void encode(uint32_t c, std::size_t length, char* out) {
    if (length == 1) {
        out[0] = static_cast<char>(c);
    } else {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

TextMatch::TextMatch(std::string_view text) : length_(std::min(text.size(), max_length)) {
    text = text.substr(0, length_);
    std::memcpy(text_, text.data(), length_);
    std::memcpy(other_, text.data(), length_);
    bool any_capital = false;
    for (std::size_t at = 0; at < length_;) {
        std::size_t length = 0;
        const uint32_t c = decode(text.substr(at), length);
        bool capital = false;
        const uint32_t other = c == 0 ? c : other_case(c, capital);
        any_capital = any_capital || capital;
        if (other != c) encode(other, length, other_ + at);
        at += length;
        ends_[chars_++] = static_cast<uint8_t>(at);
    }
    folds_ = !any_capital;
    if (!folds_) std::memcpy(other_, text_, length_);
    std::fill(std::begin(skip_), std::end(skip_), length_);
    for (std::size_t i = 0; i + 1 < length_; ++i) {
        skip_[static_cast<uint8_t>(text_[i])] = length_ - 1 - i;
        skip_[static_cast<uint8_t>(other_[i])] = length_ - 1 - i;
    }
}

bool TextMatch::same_at(const char* at) const {
    std::size_t begin = 0;
    for (std::size_t k = 0; k < chars_; ++k) {
        const std::size_t end = ends_[k];
        const std::size_t length = end - begin;
        if (std::memcmp(at + begin, text_ + begin, length) != 0 && std::memcmp(at + begin, other_ + begin, length) != 0)
            return false;
        begin = end;
    }
    return true;
}

std::size_t TextMatch::find(std::string_view text, std::size_t from) const {
    if (length_ == 0 || text.size() < length_) return std::string_view::npos;
    const char* data = text.data();
    const std::size_t last = length_ - 1;
    const char final_byte = text_[last];
    const char other_final = other_[last];
    for (std::size_t at = from; at <= text.size() - length_;) {
        const char b = data[at + last];
        if ((b == final_byte || b == other_final) && same_at(data + at)) return at;
        at += skip_[static_cast<uint8_t>(b)];
    }
    return std::string_view::npos;
}

std::size_t TextMatch::find_last(std::string_view text, std::size_t before) const {
    std::size_t found = std::string_view::npos;
    for (std::size_t at = find(text); at != std::string_view::npos && at < before; at = find(text, at + 1)) found = at;
    return found;
}

}  // namespace vantro::ui
