// Terminal settings and output on file descriptors 0 and 1.
#include "platform/terminal/terminal_tty.h"

#include <errno.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "platform/platform.h"
#include "platform/terminal/terminal_type.h"

namespace vantro::platform {

namespace {

termios saved_settings;
volatile sig_atomic_t have_saved = 0;
volatile sig_atomic_t restored = 1;

// Attributes off, cursor shown in the terminal's default shape, autowrap on.
constexpr char restore_sequence[] = "\x1b[0m\x1b[?25h\x1b[0 q\x1b[?7h";
constexpr char autowrap_off[] = "\x1b[?7l";

// Only write(2) here: the signal path uses it too.
void write_raw(const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        bytes += n;
        length -= static_cast<std::size_t>(n);
    }
}

// The page's last row, then a new line, so the shell's prompt comes under the page. Digits by
// hand: no formatting routine is safe in a signal handler.
void write_below_page() {
    char text[32] = "\x1b[";
    std::size_t length = 2;
    char digits[12];
    int count = 0;
    for (int row = page_rows(); row > 0 && count < 11; row /= 10) digits[count++] = static_cast<char>('0' + row % 10);
    while (count > 0) text[length++] = digits[--count];
    for (const char c : {';', '1', 'H', '\r', '\n'}) text[length++] = c;
    write_raw(text, length);
}

bool apply_raw() {
    termios raw = saved_settings;
    // No signals, echo or line editing from the keyboard; no flow control; input bytes as typed.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_iflag &=
        ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // TCSANOW, not TCSAFLUSH: keys typed while the program was stopped must not be lost.
    if (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return false;
    write_raw(autowrap_off, sizeof autowrap_off - 1);
    return true;
}

}  // namespace

TerminalSize tty_window_size() {
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return {};
    return {size.ws_col, size.ws_row};
}

bool window_too_small(TerminalSize size) {
    if (size == TerminalSize{}) return false;
    return size.columns < page_columns() || size.rows < page_rows();
}

std::string tty_unusable_reason() {
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO))
        return "vantro: standard input and output must be a terminal";
    if (std::string kind = terminal_type_unusable_reason(); !kind.empty()) return kind;
    if (const TerminalSize size = tty_window_size(); window_too_small(size)) {
        char text[120];
        std::snprintf(text, sizeof text,
                      "vantro: the terminal must be at least %d x %d characters (this one is %d x %d)",
                      page_columns(), page_rows(), size.columns, size.rows);
        return text;
    }
    return {};
}

bool tty_enter_raw() {
    if (::tcgetattr(STDIN_FILENO, &saved_settings) != 0) return false;
    have_saved = 1;
    if (!apply_raw()) {
        have_saved = 0;
        return false;
    }
    restored = 0;
    return true;
}

void tty_resume() {
    if (!have_saved) return;
    restored = 0;
    apply_raw();
}

void tty_restore(bool below_page) {
    if (restored || !have_saved) return;
    restored = 1;
    if (below_page) write_below_page();
    write_raw(restore_sequence, sizeof restore_sequence - 1);
    ::tcsetattr(STDIN_FILENO, below_page ? TCSANOW : TCSADRAIN, &saved_settings);
}

void tty_write(std::string_view bytes) { write_raw(bytes.data(), bytes.size()); }

}  // namespace vantro::platform
