// How many columns a character takes on a terminal: 2 for the double-width ones (CJK, most
// emoji), 0 for the combining marks that stand on the character before them, 1 for the rest
// (the ambiguous ones narrow, as terminals show them outside East Asian locales).
#pragma once

namespace vantro::ui {

// Pre: `c` is a Unicode scalar value that is not a control character.
int char_width(char32_t c);

}  // namespace vantro::ui
