// The tmux driver: each session runs on a private server of its own, killed with the session.
#include "tests/support/pty/tmux_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/pty/process_rest.h"

namespace vantro::e2e {

namespace {

std::string shell_quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') quoted += "'\\''";
        else quoted += c;
    }
    return quoted + "'";
}

std::string run(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("popen failed");
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    pclose(pipe);
    return output;
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// tmux's server in the foreground (-D) as a child of this process rather than as a daemon: the
// pane's processes are then below this one, whose system calls it may read where tracing is
// limited to one's own descendants.
pid_t start_server(const std::string& socket, const std::string& config) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    const int null = ::open("/dev/null", O_RDWR);
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) ::dup2(null, fd);
    ::execlp("tmux", "tmux", "-D", "-S", socket.c_str(), "-f", config.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
}

bool accepts_connections(const std::string& socket) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socket.size() >= sizeof address.sun_path) return false;
    std::copy(socket.begin(), socket.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool connected = fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) ::close(fd);
    return connected;
}

constexpr auto poll_interval = std::chrono::milliseconds(10);

}  // namespace

bool TmuxSession::available() { return run("command -v tmux").find("tmux") != std::string::npos; }

TmuxSession::TmuxSession(const std::string& command, int columns, int rows) {
    static std::atomic<int> sessions{0};
    const std::string name = "/tmp/vantro-e2e-" + std::to_string(getpid()) + "-" + std::to_string(sessions++);
    socket_ = name + ".sock";
    config_ = name + ".conf";
    if (FILE* conf = std::fopen(config_.c_str(), "w")) {
        std::fputs("set -g status off\nset -g escape-time 0\n", conf);
        std::fclose(conf);
    }
    server_ = start_server(socket_, config_);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (server_ > 0 && !accepts_connections(socket_) && std::chrono::steady_clock::now() < end) {
        if (::waitpid(server_, nullptr, WNOHANG) == server_) server_ = -1;  // it could not start
        std::this_thread::sleep_for(poll_interval);
    }
    // The shell that runs the command writes its status to a file, then waits for a line that
    // never comes: the pane stays as the command left it (an ended one would close), and a shell
    // waiting for input is settled as a program waiting for a key is.
    status_file_ = name + ".status";
    std::remove(status_file_.c_str());
    tmux("new-session -d -s main -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " " +
         shell_quote(command + "; echo $? > " + status_file_ + ".part && mv " + status_file_ + ".part " +
                     status_file_ + "; read line"));
    std::istringstream pane(tmux("display-message -p -t main '#{pane_pid} #{pane_tty}'"));
    std::string tty;
    if (pane >> shell_ >> tty) pane_fd_ = ::open(tty.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

TmuxSession::~TmuxSession() {
    tmux("kill-server");
    if (server_ > 0) ::waitpid(server_, nullptr, 0);
    if (pane_fd_ >= 0) ::close(pane_fd_);
    std::remove(socket_.c_str());
    std::remove(config_.c_str());
    std::remove(status_file_.c_str());
}

std::string TmuxSession::tmux(const std::string& arguments) const {
    // -N: never start a server of its own, only ever talk to this one.
    return run("tmux -N -S " + socket_ + " " + arguments + " 2>/dev/null");
}

void TmuxSession::send_keys(const std::vector<std::string>& keys) {
    for (const auto& key : keys) {
        tmux("send-keys -t main " + key);
        // A lone Escape must not run into the next key, or it reads as Alt.
        if (key == "Escape") std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void TmuxSession::send_text(const std::string& text) { tmux("send-keys -t main -l " + shell_quote(text)); }

std::vector<std::string> TmuxSession::capture() const { return split_lines(tmux("capture-pane -p -t main")); }

std::vector<std::string> TmuxSession::capture_with_attributes() const {
    return split_lines(tmux("capture-pane -p -e -t main"));
}

std::vector<std::string> TmuxSession::capture_with_scrollback() const {
    return split_lines(tmux("capture-pane -p -S - -t main"));
}

// The title goes on the pane's terminal after all the command wrote before, so once tmux shows
// it, tmux has parsed all of that. And tmux writes a key it was given to the pane in the same turn
// of its loop as it reads from the pane, at the latest: by then every key sent before the title
// is on the pane's terminal too.
bool TmuxSession::mark_taken() const {
    const std::string title = "vantro-settled-" + std::to_string(++marks_);
    const std::string sequence = "\x1b]2;" + title + "\x07";
    if (::write(pane_fd_, sequence.data(), sequence.size()) != static_cast<ssize_t>(sequence.size())) return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (tmux("display-message -p -t main '#{pane_title}'") != title + "\n")
        if (std::chrono::steady_clock::now() >= end) return false;
    return true;
}

bool TmuxSession::input_unread() const {
    pollfd fd{pane_fd_, POLLIN, 0};
    return ::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN) != 0;
}

bool TmuxSession::settled() const {
    // Looked at first without tmux, which is slower to ask, while the command is plainly busy.
    if (pane_fd_ < 0 || process_rest(shell_) == ProcessRest::busy) return false;
    // Then the keys tmux may still hold, in the pane's terminal once the title is taken; none left
    // unread and the command waiting after that, it has done with them all. Last, what it wrote
    // before it came to rest, taken by tmux once a second title is.
    return mark_taken() && !input_unread() && process_rest(shell_) != ProcessRest::busy && mark_taken();
}

bool TmuxSession::wait_until(const std::function<bool(const std::vector<std::string>&)>& ready,
                             std::chrono::milliseconds deadline) const {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        if (settled() && ready(capture())) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(poll_interval);
    }
}

bool TmuxSession::wait_for_text(const std::string& text, std::chrono::milliseconds deadline) const {
    return wait_until([&](const auto& rows) { return screen_has(rows, text); }, deadline);
}

bool TmuxSession::wait_exit(int& status, std::chrono::milliseconds deadline) const {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        std::ifstream file(status_file_);
        if (file >> status) break;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(poll_interval);
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    return wait_until([](const auto&) { return true; }, std::max(left, std::chrono::milliseconds(0)));
}

void TmuxSession::resize(int columns, int rows) {
    tmux("resize-window -t main -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

bool screen_has(const std::vector<std::string>& rows, const std::string& needle) {
    for (const auto& row : rows) {
        if (row.find(needle) != std::string::npos) return true;
    }
    return false;
}

}  // namespace vantro::e2e
