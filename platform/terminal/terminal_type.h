// Whether TERM names a terminal the page can be drawn on: one that puts its cursor anywhere when
// sent the ANSI cursor address.
#pragma once

#include <string>

namespace vantro::platform {

// A line for standard error, or empty when the terminal will do. Refused: TERM unset, empty or
// "dumb", and a TERM whose compiled terminfo entry has no cursor addressing (cup) or one other
// than the ANSI CSI row ; column H (a VT52's ESC Y, say). The entry is looked for where the
// terminfo library looks ($TERMINFO, ~/.terminfo, $TERMINFO_DIRS, then /etc/terminfo,
// /lib/terminfo, /usr/share/terminfo); a TERM with no entry found is accepted.
std::string terminal_type_unusable_reason();

// Whether the terminal moves the rows of a scroll region (DECSTBM, with IND and RI at its edges):
// false only when TERM's compiled entry is found and has no change_scroll_region (csr).
bool terminal_type_scrolls_regions();

}  // namespace vantro::platform
