// The notice of a window too small for the page, in the longest wording that fits.
#include "platform/terminal/small_window.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace vantro::platform {

namespace {

// What comes before the size needed, longest first.
constexpr std::string_view wordings[] = {
    "VANTRO needs a window of at least ",
    "VANTRO needs ",
    "",
};

}  // namespace

std::string small_window_notice(TerminalSize size, TerminalSize page) {
    char needed[32];
    std::snprintf(needed, sizeof needed, "%d x %d", page.columns, page.rows);
    std::string text;
    for (std::string_view wording : wordings) {
        text = std::string(wording) + needed;
        if (static_cast<int>(text.size()) <= size.columns) break;
    }
    if (static_cast<int>(text.size()) > size.columns) text.resize(static_cast<std::size_t>(std::max(size.columns, 0)));
    const int column = (size.columns - static_cast<int>(text.size())) / 2 + 1;
    const int row = (size.rows + 1) / 2;
    char move[32];
    std::snprintf(move, sizeof move, "\x1b[%d;%dH", row < 1 ? 1 : row, column);
    // Attributes off before the erase, so the cleared window has the terminal's own colours.
    return std::string("\x1b[0m\x1b[H\x1b[2J") + move + text + "\x1b[?25l";
}

}  // namespace vantro::platform
