// The tmux driver: each session runs on a private server socket, killed with the session.
#include "tests/support/pty/tmux_session.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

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

}  // namespace

bool TmuxSession::available() { return run("command -v tmux").find("tmux") != std::string::npos; }

TmuxSession::TmuxSession(const std::string& command, int columns, int rows) {
    static std::atomic<int> sessions{0};
    socket_ = "vantro-e2e-" + std::to_string(getpid()) + "-" + std::to_string(sessions++);
    // remain-on-exit keeps the pane so that its exit status can be read; it must be in force
    // before the program starts, hence a configuration file rather than set-option.
    config_ = "/tmp/" + socket_ + ".conf";
    if (FILE* conf = std::fopen(config_.c_str(), "w")) {
        std::fputs("set -g remain-on-exit on\nset -g status off\nset -g escape-time 0\n", conf);
        std::fclose(conf);
    }
    // The shell that runs the command writes its status to a file: the server is not relied on to
    // reap the program in time.
    status_file_ = "/tmp/" + socket_ + ".status";
    std::remove(status_file_.c_str());
    tmux("-f " + config_ + " new-session -d -s main -x " + std::to_string(columns) + " -y " +
         std::to_string(rows) + " " +
         shell_quote(command + "; echo $? > " + status_file_ + ".part && mv " + status_file_ +
                     ".part " + status_file_));
}

TmuxSession::~TmuxSession() {
    tmux("kill-server");
    std::remove(config_.c_str());
    std::remove(status_file_.c_str());
}

std::string TmuxSession::tmux(const std::string& arguments) const {
    return run("tmux -L " + socket_ + " " + arguments + " 2>/dev/null");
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

bool TmuxSession::wait_until(const std::function<bool(const std::vector<std::string>&)>& ready,
                             std::chrono::milliseconds deadline) const {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
        if (ready(capture())) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ready(capture());
}

bool TmuxSession::wait_for_text(const std::string& text, std::chrono::milliseconds deadline) const {
    return wait_until([&](const auto& rows) { return screen_has(rows, text); }, deadline);
}

bool TmuxSession::wait_exit(int& status, std::chrono::milliseconds deadline) const {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
        std::ifstream file(status_file_);
        if (file >> status) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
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
