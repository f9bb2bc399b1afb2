// The characters that never go to a terminal as themselves, by their Unicode general category.
#pragma once

namespace vantro::ui {

// Whether `c` is a control (Cc), a format character (Cf), a surrogate (Cs), private use (Co),
// unassigned (Cn, the non-characters among them) or a line or paragraph separator (Zl, Zp): one
// that shows nothing of its own, acts on the text around it, or has no agreed look or width.
bool char_unprintable(char32_t c);

}  // namespace vantro::ui
