// The escapes of visible_text: a quoted name must never reach the terminal as a command to it.
#include "main/visible_text.h"

#include <cstdint>

namespace vantro::main {

namespace {

// The length of the valid UTF-8 sequence at the start of `text` and its code point, or 0 when
// its first byte starts none (a stray continuation, an overlong form, a surrogate, past U+10FFFF,
// or cut short).
std::size_t utf8_sequence(std::string_view text, char32_t& code_point) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    // The lead's length, its own bits, and the range its first continuation byte must fall in.
    struct Form {
        std::size_t length;
        unsigned char bits, low, high;
    };
    Form form{};
    if (lead >= 0xC2 && lead <= 0xDF) form = {2, 0x1F, 0x80, 0xBF};
    else if (lead == 0xE0) form = {3, 0x0F, 0xA0, 0xBF};
    else if (lead == 0xED) form = {3, 0x0F, 0x80, 0x9F};
    else if (lead >= 0xE1 && lead <= 0xEF) form = {3, 0x0F, 0x80, 0xBF};
    else if (lead == 0xF0) form = {4, 0x07, 0x90, 0xBF};
    else if (lead >= 0xF1 && lead <= 0xF3) form = {4, 0x07, 0x80, 0xBF};
    else if (lead == 0xF4) form = {4, 0x07, 0x80, 0x8F};
    else return 0;
    if (text.size() < form.length || byte(1) < form.low || byte(1) > form.high) return 0;
    code_point = lead & form.bits;
    for (std::size_t i = 1; i < form.length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code_point = code_point << 6 | (byte(i) & 0x3Fu);
    }
    return form.length;
}

void append_escape(std::string& out, unsigned char byte) {
    if (byte == 0x1B) {
        out += "\\e";
        return;
    }
    constexpr char hex[] = "0123456789abcdef";
    out += "\\x";
    out += hex[byte >> 4];
    out += hex[byte & 0x0F];
}

}  // namespace

std::string visible_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text[0]);
        if (byte >= 0x20 && byte < 0x7F) {
            out += text[0];
            text.remove_prefix(1);
            continue;
        }
        char32_t code_point = 0;
        const std::size_t length = byte >= 0x80 ? utf8_sequence(text, code_point) : 0;
        if (length == 0 || code_point < 0xA0) {
            // A C1 control is escaped byte by byte, as a stray byte is.
            const std::size_t bytes = length == 0 ? 1 : length;
            for (std::size_t i = 0; i < bytes; ++i) append_escape(out, static_cast<unsigned char>(text[i]));
            text.remove_prefix(bytes);
            continue;
        }
        out.append(text.substr(0, length));
        text.remove_prefix(length);
    }
    return out;
}

}  // namespace vantro::main
