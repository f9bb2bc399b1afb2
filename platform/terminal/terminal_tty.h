// The real terminal on standard input and output: the checks before start, raw mode, writing,
// and the restore that every way out takes (the signal handlers' one included).
#pragma once

#include <string>
#include <string_view>

namespace vantro::platform {

// Why the program cannot run on this standard input and output (a line for standard error),
// or empty when it can: both must be a terminal that can address its cursor (TERM), at least
// as large as the page (window_too_small).
std::string tty_unusable_reason();

struct TerminalSize {
    int columns = 0;  // 0 for both: not known
    int rows = 0;
    bool operator==(const TerminalSize&) const = default;
};
// The window's size now.
TerminalSize tty_window_size();
// True when the page does not fit the window. A window of unknown size (0 x 0, as a terminal
// that never set one reports) is taken to fit, at start as while running.
bool window_too_small(TerminalSize size);

// Saves the terminal's settings, then raw mode and autowrap off. False when the settings
// cannot be read or changed; then nothing has changed.
bool tty_enter_raw();
// Raw mode and autowrap off again after a stop: the stop may have restored the terminal, or the
// shell may have put its own settings back meanwhile.
void tty_resume();
// Back to what was found: default attributes, cursor visible in the terminal's own shape,
// autowrap on, the saved settings. Async-signal-safe. `below_page` moves the cursor to the line
// under the page first (for a way out that did not place it). Does nothing once done.
void tty_restore(bool below_page);

// The whole of `bytes` to standard output, through short writes and interruptions; gives up
// when the terminal is gone.
void tty_write(std::string_view bytes);

}  // namespace vantro::platform
