// Runs the built program in a pseudo-terminal and reads its screen through a real terminal
// emulator (libvterm), as a user would see it. Keys go in as xterm sends them. Every wait polls
// the screen against a deadline; only a lone Esc is followed by a fixed pause, so the program
// can tell it from the start of a sequence.
//
// A drawing is one write of up to a few KB, which may come in more than one read: a wait that
// saw one piece of it does not know the rest is there. So the waits look at a settled screen,
// one the program has finished drawing (see settled()), and check their condition there; only
// the mid-work waits, for what shows while the program works, look at the screen as it is.
#pragma once

#include <termios.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace vantro::e2e {

using namespace std::chrono_literals;

struct SessionOptions {
    std::string program;            // empty: the built program; else a path run in its place
    std::vector<std::string> args;  // after the program's name
    int columns = 80;
    int rows = 25;
    std::string working_dir;               // empty: the test's own
    // NAME=value over TERM, TZ and LC_ALL's defaults; a bare NAME takes NAME away.
    std::vector<std::string> environment;
    bool stdin_is_terminal = true;         // false: standard input is /dev/null
    std::optional<long> file_size_limit;   // bytes the program may write to any one file
    std::optional<long> open_files_limit;  // soft and hard, as `ulimit -n` sets them
};

struct CursorState {
    int column = 1;  // 1-based
    int row = 1;
    bool visible = true;
    int shape = 0;  // libvterm's VTERM_PROP_CURSORSHAPE_* (0 until the program sets one)
};

class PtySession {
public:
    explicit PtySession(const SessionOptions& options = {});
    // Kills the program if it still runs.
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Raw bytes, as typed or pasted.
    void send(std::string_view bytes);
    // Named keys as xterm sends them: Up Down Left Right Home End PgUp PgDn Ins Del F1-F12
    // Enter Esc Tab BTab BSpace Space C-Left C-Right C-Home C-End C-PgUp C-PgDn C-c; anything
    // else goes as its own bytes. Esc is followed by a 100 ms pause.
    void press(std::initializer_list<std::string_view> keys);

    // The screen, 1-based. A cell never written reads as a blank; a double-width character
    // reads once, for both its columns.
    std::string row_utf8(int row);
    std::string row_cp437(int row);  // through the code page's reverse map ('?' if none)
    std::string text_cp437(int column, int row, int length);
    bool screen_has(std::string_view utf8);
    int foreground(int column, int row);  // palette index, -1 for the terminal's default
    int background(int column, int row);
    bool blink(int column, int row);
    bool bold(int column, int row);
    bool underline(int column, int row);
    bool reverse(int column, int row);
    CursorState cursor();
    int bells();
    // When the session last saw the bell, which the program rang before; the clock's epoch if
    // it never rang.
    std::chrono::steady_clock::time_point last_bell_seen();
    // Every byte the program has written to the terminal so far.
    const std::string& output();
    // The whole screen as text, for failure messages.
    std::string dump();

    // True when the program has written everything it is going to write for now, and all of it
    // is on the screen: it (and whatever it started) waits with no deadline for input on its
    // terminal, is stopped or has ended; no key sent is left for it to read; and nothing it wrote
    // is left unread.
    bool settled();
    // Polls until the screen is settled and `ready` holds on it; false after the deadline.
    bool wait_until(const std::function<bool(PtySession&)>& ready,
                    std::chrono::milliseconds deadline = 10s);
    bool wait_for_text(std::string_view utf8, std::chrono::milliseconds deadline = 10s);
    // Polls until the screen is settled, whatever it shows.
    bool settle(std::chrono::milliseconds deadline = 10s);
    // Polls until `ready` holds on the screen as it is now, the program still at work and maybe
    // halfway through a drawing: for what shows only during long work (a scan's or a report's
    // progress), to catch the program in the middle of it. Nothing else on the screen is known
    // to be drawn yet.
    bool wait_mid_work_until(const std::function<bool(PtySession&)>& ready,
                             std::chrono::milliseconds deadline = 10s);
    bool wait_mid_work_for_text(std::string_view utf8, std::chrono::milliseconds deadline = 10s);
    // The exit status once the program ends (128 + the signal when a signal ended it); none
    // after the deadline.
    std::optional<int> wait_exit(std::chrono::milliseconds deadline = 10s);

    void resize(int columns, int rows);
    void signal(int signal_number);
    // Polls until the program's process has stopped (SIGSTOP, SIGTSTP); false after the deadline.
    bool wait_stopped(std::chrono::milliseconds deadline = 10s);
    // True when the terminal's settings equal those it had before the program started.
    bool settings_restored() const;
    // True when the terminal is raw: no echo, no line editing, no signals from keys.
    bool raw_mode() const;
    // Writes on the terminal as another program (a background job) would, not as typed keys.
    bool write_from_outside(std::string_view bytes);
    // What a shell does with the terminal while its job is stopped: puts its own settings (those
    // found before the program started) back, and writes `bytes` on it.
    void use_as_shell(std::string_view bytes);
    // The program's process, until the session ends.
    pid_t pid() const { return child_; }
    // Once the program has ended: whether the terminal wraps a line written past its last
    // column, as the shell that comes next expects. Writes on the terminal's first two rows.
    bool autowrap_on();

private:
    // Feeds what the program wrote into the emulator; waits up to `timeout` for the first byte.
    // True when it read any.
    bool pump(std::chrono::milliseconds timeout);
    // Polls `done` (which reads the screen itself) until it holds; false after the deadline.
    bool poll_until(const std::function<bool()>& done, std::chrono::milliseconds deadline);
    // True when bytes sent to the program wait in the terminal for it to read them.
    bool input_unread() const;

    int master_ = -1;
    int slave_ = -1;  // kept open so that the settings can be read after the program ends
    pid_t child_ = -1;
    std::optional<int> status_;
    termios settings_before_{};
    std::string output_;
    std::string unfed_;  // the start of a character whose rest has not been read yet
    VTerm* vterm_ = nullptr;
    VTermScreen* screen_ = nullptr;
    // What the emulator reports through its callbacks.
    struct TerminalEvents {
        bool cursor_visible = true;
        int cursor_shape = 0;
        int bells = 0;
        std::chrono::steady_clock::time_point last_bell{};
    };
    TerminalEvents events_;
};

}  // namespace vantro::e2e
