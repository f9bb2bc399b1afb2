// Drawing, key reading and time on the real terminal.
#include "platform/terminal/terminal_host.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/pc/pc_model.h"
#include "platform/terminal/small_window.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/terminal/terminal_tty.h"
#include "platform/terminal/terminal_type.h"

namespace vantro::platform {

namespace {

// How long a lone ESC waits for the rest of a sequence before it counts as the Esc key.
constexpr int lone_esc_wait_ms = 25;
// The shortest time between two bells: one tone's length.
constexpr auto bell_interval = std::chrono::milliseconds(100);
// Long work that writes to the console is shown at most this often.
constexpr auto console_draw_interval = std::chrono::milliseconds(50);
// Ctrl-L, the terminal's repaint key: the host's own, since no screen uses it.
constexpr uint8_t repaint_ascii = 0x0C;
// Ctrl-C, which raw mode hands over as a key: in Linux mode the host's own, the way out a
// terminal's user takes it for; DOS mode's screens keep it a key they refuse, as on DOS.
constexpr uint8_t interrupt_ascii = 0x03;
// What a shell reports of a program that Ctrl-C stopped: 128 + SIGINT.
constexpr int interrupted_status = 130;

}  // namespace

TerminalHost::~TerminalHost() { tty_restore(false); }

bool TerminalHost::start() {
    scroll_region_ = terminal_type_scrolls_regions();
    window_ = tty_window_size();
    page_scrolls_shown_ = pc().page_scrolls;
    if (!tty_enter_raw()) return false;
    if (!signals_install()) {
        tty_restore(false);
        return false;
    }
    return true;
}

void TerminalHost::draw() {
    draw_page();
    // From the drawing's end: a page so large that drawing it takes longer than the interval
    // still leaves the work most of the time.
    last_draw_ = Clock::now();
}

void TerminalHost::draw_page() {
    // The size changes only with a resize, which a signal announces; a draw that comes before
    // the signal is taken already uses the new size.
    if (signals_pending()) window_ = tty_window_size();
    // A squeezed page would be unreadable: one notice instead, and the page whole again once
    // the window is large enough.
    if (window_too_small(window_)) {
        if (notice_for_ != window_) tty_write(small_window_notice(window_, {page_columns(), page_rows()}));
        notice_for_ = window_;
        shown_.reset();
        return;
    }
    notice_for_.reset();
    const PcModel& p = pc();
    ScreenState next = screen_state_of(p);
    next.monochrome = p.video_mode == 7;
    next.scroll_region = scroll_region_;
    // The console's scroll of the whole page (the quit's last line feed) is done as the
    // terminal's own, where the page fills the window's height, so that its scrollback keeps
    // the rows that left the top as they were shown.
    const uint32_t scrolled = p.page_scrolls - page_scrolls_shown_;
    page_scrolls_shown_ = p.page_scrolls;
    if (shown_ && scrolled > 0 && scrolled < static_cast<uint32_t>(p.rows) && window_.rows == p.rows)
        tty_write(screen_diff_after_page_scroll(*shown_, static_cast<int>(scrolled), next));
    else
        tty_write(screen_diff(shown_ ? &*shown_ : nullptr, next));
    shown_ = std::move(next);
}

void TerminalHost::repaint() {
    shown_.reset();
    notice_for_.reset();
    draw();
}

void TerminalHost::take_signals() {
    const SignalEvents events = signals_take();
    if (events.resumed) tty_resume();
    // Whatever the terminal shows now (resized, or used by others while stopped) is unknown.
    if (!events.repaint) return;
    window_ = tty_window_size();
    if (!page_follows_window()) {
        repaint();
        return;
    }
    // The program lays the page out for the new window before anything is sent: a storm of
    // changes costs one queued change and, at the next wait, one page of the latest size.
    shown_.reset();
    notice_for_.reset();
    std::deque<BiosKey>& keys = pc().keys;
    if (std::none_of(keys.begin(), keys.end(), is_window_resized)) keys.push_back(window_resized_key);
}

WindowSize TerminalHost::window_size() { return {window_.columns, window_.rows}; }

WindowSize TerminalHost::resized_window_size() {
    if (signals_pending()) take_signals();
    return window_size();
}

void TerminalHost::take_decoded_keys() {
    if (decoded_.empty()) return;
    if (signals_pending()) take_signals();  // whether the notice shows, as of now
    for (const BiosKey& k : decoded_) {
        if (k.ascii == interrupt_ascii && lfn_active()) interrupt();
        if (k.ascii == repaint_ascii) {
            repaint();
        } else if (keys_unseen()) {
            // Nobody could see what the key did behind the notice: refused.
            ring_bell();
        } else {
            pc().keys.push_back(k);
        }
    }
    decoded_.clear();
}

bool TerminalHost::keys_unseen() const {
    // A page that follows the window is laid out for it before the key is read, so only a window
    // below the smallest page hides what the key does.
    if (!page_follows_window()) return window_too_small(window_);
    return window_ != TerminalSize{} && (window_.columns < pc_page_columns || window_.rows < pc_page_rows);
}

bool TerminalHost::read_keys() {
    uint8_t buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n == 0) return false;
    if (n < 0) return errno == EINTR || errno == EAGAIN;
    decoder_.set_text_bytes(lfn_active());
    decoder_.feed(std::span(buffer, static_cast<std::size_t>(n)), decoded_);
    return true;
}

bool TerminalHost::input_waiting() const {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    return !decoded_.empty() || ::poll(&fd, 1, 0) > 0;
}

void TerminalHost::wait_for_key() {
    // A change of the window that came meanwhile is laid out first: the page is not yet its size.
    if (signals_pending()) take_signals();
    if (!pc().keys.empty()) return;
    draw();
    for (;;) {
        take_decoded_keys();
        if (!pc().keys.empty()) return;

        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signals_wake_fd(), POLLIN, 0}};
        const int ready = ::poll(fds, 2, decoder_.holding() ? lone_esc_wait_ms : -1);
        if (ready < 0 && errno != EINTR) exit(1);
        if (ready == 0) {
            decoder_.flush(decoded_);
            continue;
        }
        if (fds[1].revents != 0) take_signals();
        if ((fds[0].revents & POLLIN) != 0) {
            if (!read_keys()) exit(1);
        } else if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            exit(1);  // the terminal has gone: nobody is left to press a key
        }
    }
}

void TerminalHost::interrupt() {
    draw();
    // The page stays above the shell's prompt, whose line takes the terminal's own colours; a
    // window that showed the notice is cleared, as at quitting.
    tty_write(notice_for_ ? "\x1b[0m\x1b[H\x1b[2J" : "\x1b[0m");
    tty_restore(!notice_for_);
    std::exit(interrupted_status);
}

void TerminalHost::take_typed_keys() {
    // A bounded number of reads: a terminal that never stops sending cannot hold the program here.
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    for (int reads = 0; reads < 64 && ::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN) != 0; ++reads) {
        if (!read_keys()) exit(1);
    }
    // A lone Esc was typed too.
    decoder_.flush(decoded_);
    take_decoded_keys();
}

void TerminalHost::tone(unsigned) {
    // Keys refused within one bell's length of each other ring once. Keys already waiting when
    // the bell is due are a burst (a paste past the field's room, keys typed during a tone) and
    // skip the tone's wait; keys typed after the bell, however fast, ring each.
    in_burst_ = !pc().keys.empty() || input_waiting();
    ring_bell();
}

void TerminalHost::ring_bell() {
    const Clock::time_point now = Clock::now();
    if (rang_ && now - last_bell_ < bell_interval) return;
    rang_ = true;
    last_bell_ = now;
    draw();
    tty_write("\a");
}

void TerminalHost::wait(unsigned milliseconds) {
    // A burst goes on at once: a whole tone for each refused key would hold a long paste up
    // for minutes.
    if (!pc().keys.empty() || in_burst_) return;
    draw();
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return;
        pollfd wake{signals_wake_fd(), POLLIN, 0};
        if (::poll(&wake, 1, static_cast<int>(left.count())) > 0) take_signals();
    }
}

void TerminalHost::console_written() {
    if (signals_pending()) take_signals();
    if (Clock::now() - last_draw_ >= console_draw_interval) draw();
}

void TerminalHost::exit(int status) {
    draw();
    // The page's last line leaves the cursor after its blank; the shell's prompt starts in
    // column 1 (of a cleared window when the notice was showing).
    tty_write(notice_for_ ? "\x1b[0m\x1b[H\x1b[2J" : "\r");
    tty_restore(false);
    std::exit(status);
}

}  // namespace vantro::platform
