// Drives the built program inside a detached tmux session of its own server, so that the keys it
// reads are a real terminal's own sequences. Used by the journey tests.
//
// tmux takes the program's drawing in its own time, so a capture may hold part of one. The waits
// look at a settled pane (see settled()) and check their condition on a capture taken then.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace vantro::e2e {

class TmuxSession {
public:
    // Starts `command` (run by /bin/sh) in a session of columns x rows. The shell stays once the
    // command has ended, waiting for a line, so that the pane keeps what the command left.
    TmuxSession(const std::string& command, int columns = 80, int rows = 25);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // Key names as tmux's send-keys takes them (Up, PgDn, C-Left, BTab, Escape, F1, ...).
    void send_keys(const std::vector<std::string>& keys);
    // Literal text, as if pasted.
    void send_text(const std::string& text);
    // The pane's rows as UTF-8 text, trailing blanks kept as tmux gives them.
    std::vector<std::string> capture() const;
    // The pane with its SGR sequences (capture-pane -e).
    std::vector<std::string> capture_with_attributes() const;
    // Every line the pane holds, from the oldest of its scrollback to its last row.
    std::vector<std::string> capture_with_scrollback() const;
    // True when the pane shows all the command is going to write for now: the command (and the
    // shell above it) waits with no deadline for input on the pane's terminal, or has ended; no key
    // sent is left unread; and tmux has taken everything written on the pane.
    bool settled() const;
    // Polls until the pane is settled and `ready` holds for its rows then; false after the
    // deadline.
    bool wait_until(const std::function<bool(const std::vector<std::string>&)>& ready,
                    std::chrono::milliseconds deadline = std::chrono::seconds(15)) const;
    bool wait_for_text(const std::string& text,
                       std::chrono::milliseconds deadline = std::chrono::seconds(15)) const;
    // True once the command has ended and the pane is settled; its exit status in `status`.
    bool wait_exit(int& status, std::chrono::milliseconds deadline = std::chrono::seconds(15)) const;
    void resize(int columns, int rows);

    static bool available();

private:
    std::string tmux(const std::string& arguments) const;
    // Writes a new title on the pane's terminal and waits until tmux shows it (see the .cpp).
    bool mark_taken() const;
    bool input_unread() const;

    std::string socket_;
    std::string config_;
    std::string status_file_;
    pid_t server_ = -1;  // tmux's server, a child of this process
    pid_t shell_ = -1;   // the pane's shell, which runs the command
    int pane_fd_ = -1;   // the pane's terminal, opened here too
    mutable int marks_ = 0;
};

// Finds `needle` anywhere in the captured rows.
bool screen_has(const std::vector<std::string>& rows, const std::string& needle);

}  // namespace vantro::e2e
