// The notice of a window too small for the page, in the longest wording that fits.
#include "platform/terminal/small_window.h"

#include <cstdio>
#include <string_view>

#include "platform/platform.h"

namespace vantro::platform {

namespace {

constexpr std::string_view wordings[] = {
    "VANTRO needs a window of at least 80 x 25",
    "VANTRO needs 80 x 25",
    "80 x 25",
};

}  // namespace

std::string small_window_notice(TerminalSize size) {
    std::string_view text = wordings[std::size(wordings) - 1];
    for (std::string_view wording : wordings) {
        if (static_cast<int>(wording.size()) <= size.columns) {
            text = wording;
            break;
        }
    }
    if (static_cast<int>(text.size()) > size.columns) text = text.substr(0, static_cast<std::size_t>(size.columns));
    const int column = (size.columns - static_cast<int>(text.size())) / 2 + 1;
    const int row = (size.rows + 1) / 2;
    char move[32];
    std::snprintf(move, sizeof move, "\x1b[%d;%dH", row < 1 ? 1 : row, column);
    // Attributes off before the erase, so the cleared window has the terminal's own colours.
    return std::string("\x1b[0m\x1b[H\x1b[2J") + move + std::string(text) + "\x1b[?25l";
}

}  // namespace vantro::platform
