// Code page 437, the PC's character set, as the terminal shows it: every byte has a glyph, the
// control range included (the program's texts use the arrows of 24-27 as such), and the reverse
// map for turning typed or read-back Unicode into PC bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantro::platform {

// The UTF-8 form of each byte's glyph, sixteen to a line as in the printed chart. Byte 0 shows
// as a blank, since the PC displays it so.
inline constexpr std::array<std::string_view, 256> cp437_to_utf8 = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",
    " ", "!", "\"", "#", "$", "%", "&", "'", "(", ")", "*", "+", ",", "-", ".", "/",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ":", ";", "<", "=", ">", "?",
    "@", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "[", "\\", "]", "^", "_",
    "`", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o",
    "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "{", "|", "}", "~", "⌂",
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\u00A0",
};

// One UTF-8 character at the start of `bytes`.
struct Utf8Char {
    enum class Status { complete, incomplete, invalid };
    Status status;
    char32_t code_point;  // valid when complete
    std::size_t length;   // bytes taken: the character's, or 1 for an invalid lead
};
Utf8Char utf8_decode(std::string_view bytes);

// The PC byte whose glyph is `code_point`; none when code page 437 has no such glyph. The blank
// is 0x20, never byte 0.
std::optional<uint8_t> unicode_to_cp437(char32_t code_point);

// UTF-8 text as PC bytes; a character without a PC glyph (or a broken sequence) becomes '?'.
std::string utf8_to_cp437(std::string_view text);

}  // namespace vantro::platform
