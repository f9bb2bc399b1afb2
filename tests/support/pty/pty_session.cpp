// The pseudo-terminal, the program's process and the emulator that reads its output.
#include "tests/support/pty/pty_session.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "platform/terminal/cp437.h"
#include "tests/support/pty/process_rest.h"
#include "tests/support/pty/program_command.h"

namespace vantro::e2e {

namespace {

// What xterm sends for each key (normal cursor-key mode).
struct NamedKey {
    std::string_view name;
    std::string_view bytes;
};
// Names match exactly, case included. Ctrl shows as the modifier 5 after a semicolon: Left is ESC
// [ D and C-Left is ESC [ 1;5 D, while in C-PgUp the first 5 is the key and the second is Ctrl.
constexpr NamedKey named_keys[] = {
    {"Up", "\x1b[A"},        {"Down", "\x1b[B"},      {"Right", "\x1b[C"},     {"Left", "\x1b[D"},
    {"Home", "\x1b[H"},      {"End", "\x1b[F"},       {"PgUp", "\x1b[5~"},     {"PgDn", "\x1b[6~"},
    {"Ins", "\x1b[2~"},      {"Del", "\x1b[3~"},
    {"F1", "\x1bOP"},        {"F2", "\x1bOQ"},        {"F3", "\x1bOR"},        {"F4", "\x1bOS"},
    {"F5", "\x1b[15~"},      {"F6", "\x1b[17~"},      {"F7", "\x1b[18~"},      {"F8", "\x1b[19~"},
    {"F9", "\x1b[20~"},      {"F10", "\x1b[21~"},     {"F11", "\x1b[23~"},     {"F12", "\x1b[24~"},
    {"Enter", "\r"},         {"Esc", "\x1b"},         {"Tab", "\t"},           {"BTab", "\x1b[Z"},
    {"BSpace", "\x7f"},      {"Space", " "},          {"C-c", "\x03"},
    {"C-Left", "\x1b[1;5D"}, {"C-Right", "\x1b[1;5C"}, {"C-Home", "\x1b[1;5H"}, {"C-End", "\x1b[1;5F"},
    {"C-PgUp", "\x1b[5;5~"}, {"C-PgDn", "\x1b[6;5~"},
};

constexpr auto esc_pause = 100ms;

// Picks the length by the size of `c`, then puts 6 bits in each continuation byte. U+2592 takes
// the three-byte branch: 0xE0 | 2, 0x80 | 0x16, 0x80 | 0x12, which is E2 96 92. `c` must be a
// valid code point, as nothing here checks it.
void append_utf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// How many bytes at the end of `bytes` begin a UTF-8 character whose other bytes have not come.
std::size_t incomplete_utf8_tail(std::string_view bytes) {
    // A character has at most 4 bytes: its lead is among the last 4.
    for (std::size_t back = 1; back <= std::min<std::size_t>(4, bytes.size()); ++back) {
        const std::string_view tail = bytes.substr(bytes.size() - back);
        // Steps back over continuation bytes to the lead. For input ending in E2 96, the first
        // turn skips 96 and the second decodes from E2, finds it incomplete and returns 2.
        if ((static_cast<unsigned char>(tail[0]) & 0xC0) == 0x80) continue;  // a continuation byte
        const auto c = platform::utf8_decode(tail);
        // Only an incomplete character is held back. A broken one gives 0, so it goes on to the
        // emulator instead of waiting for bytes that would never mend it.
        return c.status == platform::Utf8Char::Status::incomplete ? back : 0;
    }
    return 0;
}

// Compares the flag words and control characters one by one; the line speeds are not part of the
// answer.
bool same_settings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Runs in the forked child: only calls that are safe there, then the program.
[[noreturn]] void start_program(int slave, int master, const SessionOptions& options, ProgramCommand& command) {
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    // The calls above made the terminal the controlling one of a new session. That holds even with
    // /dev/null as standard input, so the program can still be reached through its terminal.
    if (options.stdin_is_terminal) {
        ::dup2(slave, STDIN_FILENO);
    } else {
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, STDIN_FILENO);
    }
    ::dup2(slave, STDOUT_FILENO);
    ::dup2(slave, STDERR_FILENO);
    ::close(master);
    // If the test itself ran with a standard stream closed, the slave may already be 0, 1 or 2,
    // and closing it would take that stream from the program.
    if (slave > STDERR_FILENO) ::close(slave);
    if (!options.working_dir.empty() && ::chdir(options.working_dir.c_str()) != 0) ::_exit(126);
    const auto set_limit = [](int resource, const std::optional<long>& value) {
        // The 0 only fills the struct when there is no value; the check below then leaves the
        // limit alone.
        const rlimit limit{static_cast<rlim_t>(value.value_or(0)), static_cast<rlim_t>(value.value_or(0))};
        if (value && ::setrlimit(resource, &limit) != 0) ::_exit(126);
    };
    set_limit(RLIMIT_FSIZE, options.file_size_limit);
    set_limit(RLIMIT_NOFILE, options.open_files_limit);
    ::execve(command.argv()[0], command.argv(), command.envp());
    ::_exit(127);
}

}  // namespace

// Sets up the terminal, then the emulator, then the child, so that the first byte the program
// writes has somewhere to go. The master is made non-blocking because pump() reads until nothing
// is left. The terminal's settings are saved before the fork, while the program cannot have
// changed them.
PtySession::PtySession(const SessionOptions& options) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(options.columns);
    size.ws_row = static_cast<unsigned short>(options.rows);
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0)
        throw std::runtime_error("openpty failed");
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ::tcgetattr(slave_, &settings_before_);

    // libvterm takes rows before columns, the other way round from SessionOptions.
    vterm_ = vterm_new(options.rows, options.columns);
    vterm_set_utf8(vterm_, 1);
    screen_ = vterm_obtain_screen(vterm_);
    // libvterm keeps the pointer rather than a copy, so the table must outlive the sessions. One
    // table serves them all, since each session's own events_ comes back as `user`.
    static const VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks c{};
        c.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
            auto* events = static_cast<TerminalEvents*>(user);
            if (prop == VTERM_PROP_CURSORVISIBLE) events->cursor_visible = value->boolean != 0;
            if (prop == VTERM_PROP_CURSORSHAPE) events->cursor_shape = value->number;
            return 1;
        };
        c.bell = [](void* user) {
            auto* events = static_cast<TerminalEvents*>(user);
            ++events->bells;
            events->last_bell = std::chrono::steady_clock::now();
            return 1;
        };
        return c;
    }();
    vterm_screen_set_callbacks(screen_, &callbacks, &events_);
    vterm_screen_reset(screen_, 1);

    // Everything the child needs is built before the fork.
    ProgramCommand command(options.args, {"TERM=xterm-256color", "TZ=UTC", "LC_ALL=C"}, options.environment,
                           options.program);

    child_ = ::fork();
    if (child_ < 0) throw std::runtime_error("fork failed");
    if (child_ == 0) start_program(slave_, master_, options, command);
}

PtySession::~PtySession() {
    // A status means the child has been reaped and its number may belong to another process by
    // now, so it must not be killed. SIGKILL also ends a stopped program, so the waitpid that
    // follows does not hang on one.
    if (child_ > 0 && !status_) {
        ::kill(child_, SIGKILL);
        int status = 0;
        ::waitpid(child_, &status, 0);
    }
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    if (vterm_ != nullptr) vterm_free(vterm_);
}

// Waits for the first byte, then drains the master. Each byte goes two ways: into output_, kept
// raw for good, and through unfed_ into the emulator. The callbacks that update events_ run inside
// vterm_input_write, so bells and cursor changes are only noticed here.
bool PtySession::pump(std::chrono::milliseconds timeout) {
    pollfd fd{master_, POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(timeout.count())) <= 0) return false;
    bool read_any = false;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        // Usually EAGAIN: the non-blocking master has nothing more for now.
        if (n <= 0) break;
        read_any = true;
        output_.append(buffer, static_cast<std::size_t>(n));
        unfed_.append(buffer, static_cast<std::size_t>(n));
        // libvterm takes a character cut off at the end of its input as broken (U+FFFD) rather
        // than waiting for the rest, so the cut-off part waits here for the next read.
        const std::size_t whole = unfed_.size() - incomplete_utf8_tail(unfed_);
        // After a read of 'A' E2 96, `whole` is 1: the A is fed and two bytes stay. When 92
        // arrives, all three go in together.
        vterm_input_write(vterm_, unfed_.data(), whole);
        unfed_.erase(0, whole);
    }
    return read_any;
}

void PtySession::send(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(master_, bytes.data(), bytes.size());
        if (n > 0) {
            // A write may take only part of the bytes; the loop goes on with the rest.
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            throw std::runtime_error("writing to the terminal failed");
        } else {
            // The program is behind: go on as soon as it has read some, taking in whatever it
            // wrote meanwhile so that it never waits on us either.
            pollfd fd{master_, POLLOUT | POLLIN, 0};
            ::poll(&fd, 1, 10);
            pump(0ms);
        }
    }
}

void PtySession::press(std::initializer_list<std::string_view> keys) {
    for (std::string_view key : keys) {
        // A key that matches no name keeps its own text, so "abc" is typed as three letters.
        std::string_view bytes = key;
        for (const NamedKey& k : named_keys)
            if (k.name == key) bytes = k.bytes;
        send(bytes);
        // Tests the bytes, not the name, so a raw ESC gets the pause too. Pumping during the pause
        // keeps the program from blocking on its own output.
        if (bytes == "\x1b") {
            const auto until = std::chrono::steady_clock::now() + esc_pause;
            while (std::chrono::steady_clock::now() < until) pump(10ms);
        }
    }
}

// Joins the row's cells into text, blanks at the end included. Characters outside ASCII take
// several bytes, so a byte offset in the result is not a column.
std::string PtySession::row_utf8(int row) {
    pump(0ms);
    int rows = 0, columns = 0;
    vterm_get_size(vterm_, &rows, &columns);
    std::string text;
    for (int column = 0; column < columns; ++column) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row - 1, column}, &cell);
        if (cell.chars[0] == 0) {
            text += ' ';
            continue;
        }
        // The second column of a double-width character: its text stands in the first.
        if (cell.chars[0] == static_cast<uint32_t>(-1)) continue;
        // A cell holds a base character and any combining marks after it, ended by a 0 unless the
        // array is full.
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
            append_utf8(text, cell.chars[i]);
    }
    return text;
}

std::string PtySession::row_cp437(int row) { return platform::utf8_to_cp437(row_utf8(row)); }

// Counts one CP437 byte as one column, which holds only while the row has no double-width
// characters: those give one byte for two columns and shift what follows to the left.
std::string PtySession::text_cp437(int column, int row, int length) {
    const std::string text = row_cp437(row);
    // Also keeps substr from throwing on a start past the end. A `length` that runs over the end
    // is just cut short.
    if (column < 1 || static_cast<std::size_t>(column - 1) >= text.size()) return {};
    return text.substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length));
}

// Searches row by row, so text that runs on from one row to the next is not found. Each row is
// read after a fresh pump, so on an unsettled screen the rows may come from different moments.
bool PtySession::screen_has(std::string_view utf8) {
    int rows = 0, columns = 0;
    vterm_get_size(vterm_, &rows, &columns);
    for (int row = 1; row <= rows; ++row)
        if (row_utf8(row).find(utf8) != std::string::npos) return true;
    return false;
}

namespace {

int palette_index(const VTermColor& colour) {
    // This test must come first: a default colour also carries an indexed or RGB value and would
    // pass for a plain one below.
    if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return -2;  // an RGB colour: the program never sends one
}

// The second column of a double-width character is read as its first, whose colours and
// attributes it shows.
VTermScreenCell cell_of(VTermScreen* screen, int column, int row) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen, VTermPos{row - 1, column - 1}, &cell);
    // For column 11, index 10 is read first; if it is the second half of a wide character, index 9
    // is read in its place. Column 1 has nothing to its left.
    if (cell.chars[0] == static_cast<uint32_t>(-1) && column > 1)
        vterm_screen_get_cell(screen, VTermPos{row - 1, column - 2}, &cell);
    return cell;
}

}  // namespace

// Takes in pending output but does not wait for the program to finish drawing. The cell readers
// below do the same, so a test should settle the screen before using them.
int PtySession::foreground(int column, int row) {
    pump(0ms);
    return palette_index(cell_of(screen_, column, row).fg);
}

int PtySession::background(int column, int row) {
    pump(0ms);
    return palette_index(cell_of(screen_, column, row).bg);
}

bool PtySession::blink(int column, int row) {
    pump(0ms);
    return cell_of(screen_, column, row).attrs.blink != 0;
}

bool PtySession::bold(int column, int row) {
    pump(0ms);
    return cell_of(screen_, column, row).attrs.bold != 0;
}

bool PtySession::underline(int column, int row) {
    pump(0ms);
    // The attribute holds a style (single, double, curly), and any of them counts.
    return cell_of(screen_, column, row).attrs.underline != 0;
}

bool PtySession::reverse(int column, int row) {
    pump(0ms);
    return cell_of(screen_, column, row).attrs.reverse != 0;
}

// The position comes from the emulator's state and the rest from events_. libvterm counts from 0,
// so its top-left 0, 0 becomes column 1, row 1.
CursorState PtySession::cursor() {
    pump(0ms);
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
    return {pos.col + 1, pos.row + 1, events_.cursor_visible, events_.cursor_shape};
}

int PtySession::bells() {
    pump(0ms);
    return events_.bells;
}

std::chrono::steady_clock::time_point PtySession::last_bell_seen() {
    pump(0ms);
    // The time was stamped when pump() fed the bell in, so after a spell without pumping it is
    // later than the ring itself.
    return events_.last_bell;
}

// The reference is to the live buffer, which grows with later pumps; copy it to compare before and
// after.
const std::string& PtySession::output() {
    pump(0ms);
    return output_;
}

std::string PtySession::dump() {
    int rows = 0, columns = 0;
    vterm_get_size(vterm_, &rows, &columns);
    std::string text;
    for (int row = 1; row <= rows; ++row) text += row_utf8(row) + "\n";
    return text;
}

bool PtySession::input_unread() const {
    // Polling the terminal's own side first moves what is still on its way there into it.
    pollfd fd{slave_, POLLIN, 0};
    // While the terminal edits lines, input counts as readable only once the line is complete, so
    // a half-typed line is not seen here.
    return ::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN) != 0;
}

bool PtySession::settled() {
    pump(0ms);
    // The keys first: once none is left unread, a program seen waiting afterwards has done with
    // every one of them. The other way round, a key could come between the two looks.
    const bool keys_left = input_unread();
    // A reaped child's number is not looked up again, as it may have passed to another process.
    const ProcessRest rest = status_ ? ProcessRest::ended : process_rest(child_);
    // Unread keys matter only while the program could still read them; once it has ended they are
    // ignored.
    if (rest == ProcessRest::busy || (rest == ProcessRest::waiting && keys_left)) return false;
    // Whatever it wrote before it came to rest can be read by now; a read that finds more means
    // the screen was not whole a moment ago, so look again.
    return !pump(0ms);
}

bool PtySession::poll_until(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        // The condition is tested before the clock, so even a deadline of 0 gets one look, and the
        // last pump is always followed by a test. The pump doubles as the sleep and ends early
        // when output comes.
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        pump(5ms);
    }
}

bool PtySession::wait_until(const std::function<bool(PtySession&)>& ready, std::chrono::milliseconds deadline) {
    // `ready` runs only after settled() has returned true, so it is not asked about a half-drawn
    // screen. A false result does not tell which of the two failed.
    return poll_until([&] { return settled() && ready(*this); }, deadline);
}

bool PtySession::wait_for_text(std::string_view utf8, std::chrono::milliseconds deadline) {
    return wait_until([&](PtySession& s) { return s.screen_has(utf8); }, deadline);
}

bool PtySession::settle(std::chrono::milliseconds deadline) {
    return poll_until([&] { return settled(); }, deadline);
}

bool PtySession::wait_mid_work_until(const std::function<bool(PtySession&)>& ready,
                                     std::chrono::milliseconds deadline) {
    return poll_until([&] {
        pump(0ms);
        return ready(*this);
    }, deadline);
}

bool PtySession::wait_mid_work_for_text(std::string_view utf8, std::chrono::milliseconds deadline) {
    return wait_mid_work_until([&](PtySession& s) { return s.screen_has(utf8); }, deadline);
}

// The kernel hands out an exit status once, so it is kept in status_ and later calls return it
// without waiting. A missed deadline leaves the program running.
std::optional<int> PtySession::wait_exit(std::chrono::milliseconds deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (!status_) {
        int status = 0;
        const pid_t done = ::waitpid(child_, &status, WNOHANG);
        if (done == child_) {
            // An exit status of 2 gives 2; death by SIGTERM (15) gives 143.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() >= until) return std::nullopt;
        // Reading must go on while waiting: a program blocked on a full terminal would never get
        // to its exit.
        pump(20ms);
    }
    pump(0ms);  // what it wrote last
    return status_;
}

void PtySession::resize(int columns, int rows) {
    // What was written for the old size is fed in at the old size. The emulator then changes
    // before the ioctl, which sends the program SIGWINCH, so its redraw meets a screen of the new
    // size.
    pump(0ms);
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    vterm_set_size(vterm_, rows, columns);
    ::ioctl(master_, TIOCSWINSZ, &size);
}

// Goes to the program's process alone, not to its children. Use it only before wait_exit() has
// given a status, since the number may be reused after that.
void PtySession::signal(int signal_number) { ::kill(child_, signal_number); }

bool PtySession::wait_stopped(std::chrono::milliseconds deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        int status = 0;
        // WUNTRACED makes waitpid report a stop, and each stop is reported once: a second call
        // waits for a new one.
        if (::waitpid(child_, &status, WNOHANG | WUNTRACED) == child_ && WIFSTOPPED(status)) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        pump(20ms);
    }
}

// The bytes leave through the master like the program's own, so they also show up in output(). The
// slave end blocks when full and nothing is pumped meanwhile, so keep `bytes` short.
bool PtySession::write_from_outside(std::string_view bytes) {
    return ::write(slave_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

void PtySession::use_as_shell(std::string_view bytes) {
    ::tcsetattr(slave_, TCSANOW, &settings_before_);
    // Written after the settings are back, so the bytes get the shell's output processing and not
    // the program's.
    write_from_outside(bytes);
}

bool PtySession::autowrap_on() {
    // One character more than a row holds, from the top-left corner: it lands on row 2 only when
    // the terminal wraps.
    const std::string line = "\x1b[H\x1b[2K\x1b[2;1H\x1b[2K\x1b[H" + std::string(81, 'W');
    if (!write_from_outside(line)) return false;
    // Column 80 shows a W with or without wrapping, so this only waits for the line to arrive; row
    // 2 then decides. The 81 characters suit a terminal of 80 columns.
    wait_until([](PtySession& s) { return s.text_cp437(80, 1, 1) == "W"; }, 2s);
    return text_cp437(1, 2, 1) == "W";
}

bool PtySession::raw_mode() const {
    termios now{};
    if (::tcgetattr(slave_, &now) != 0) return false;
    // All three flags must be off; one left on makes the answer false.
    return (now.c_lflag & (ECHO | ICANON | ISIG)) == 0;
}

// Still works after the program has ended, because the session holds its own slave descriptor.
bool PtySession::settings_restored() const {
    termios now{};
    if (::tcgetattr(slave_, &now) != 0) return false;
    return same_settings(settings_before_, now);
}

}  // namespace vantro::e2e
