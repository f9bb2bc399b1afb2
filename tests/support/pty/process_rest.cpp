// A process tree's rest, from /proc/<pid>/stat, /proc/<pid>/syscall and the children lists.
#include "tests/support/pty/process_rest.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace vantro::e2e {

namespace {

std::string proc_path(pid_t pid, const std::string& file) { return "/proc/" + std::to_string(pid) + "/" + file; }

// The whole of a /proc file; empty when it cannot be read (the process is gone).
std::string read_proc(const std::string& path) {
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[512];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
}

// The state letter of the process (R, S, D, T, Z ...); 0 once it is gone.
char state_of(pid_t pid) {
    const std::string stat = read_proc(proc_path(pid, "stat"));
    // The command's name, in parentheses, may hold anything: the state follows the last ')'.
    const std::size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? 0 : stat[close + 2];
}

bool is_terminal(pid_t pid, unsigned long fd) {
    char target[64];
    const ssize_t n = ::readlink(proc_path(pid, "fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
    if (n <= 0) return false;
    const std::string path(target, static_cast<std::size_t>(n));
    return path.starts_with("/dev/pts/") || path.starts_with("/dev/tty");
}

// The system calls a process may sleep in until something from outside comes, each with the test
// of its arguments that tells the wait has no deadline. The program's own key wait is a poll with
// none; its other waits (a tone, the rest of an Esc sequence) have one and so do not count.
struct EndlessWait {
    long number;
    bool (*endless)(pid_t pid, const unsigned long* args);
};
constexpr EndlessWait endless_waits[] = {
#ifdef SYS_poll
    {SYS_poll, [](pid_t, const unsigned long* args) { return static_cast<int>(args[2]) < 0; }},
#endif
    {SYS_ppoll, [](pid_t, const unsigned long* args) { return args[2] == 0; }},  // no timespec
    {SYS_read, [](pid_t pid, const unsigned long* args) { return is_terminal(pid, args[0]); }},
    // A shell waiting for its command: the command itself is looked at as a child.
    {SYS_wait4, [](pid_t, const unsigned long*) { return true; }},
};

// Whether the process sleeps in one of the waits above: /proc/<pid>/syscall gives the call's
// number and arguments ("running" while it runs).
bool sleeps_endlessly(pid_t pid) {
    std::istringstream syscall(read_proc(proc_path(pid, "syscall")));
    long number = -1;
    if (!(syscall >> number)) return false;
    unsigned long args[6] = {};
    for (unsigned long& arg : args) {
        std::string hex;
        if (!(syscall >> hex)) return false;
        arg = std::strtoul(hex.c_str(), nullptr, 16);
    }
    for (const EndlessWait& wait : endless_waits)
        if (wait.number == number) return wait.endless(pid, args);
    return false;
}

std::vector<pid_t> children_of(pid_t pid) {
    std::istringstream list(read_proc(proc_path(pid, "task/" + std::to_string(pid) + "/children")));
    std::vector<pid_t> children;
    for (pid_t child; list >> child;) children.push_back(child);
    return children;
}

}  // namespace

ProcessRest process_rest(pid_t pid) {
    switch (state_of(pid)) {
    case 0:
    case 'Z':
    case 'X': return ProcessRest::ended;
    case 'T':
    case 't': break;  // stopped: only the test can let it go on
    case 'S':
        if (!sleeps_endlessly(pid)) return ProcessRest::busy;
        break;
    default: return ProcessRest::busy;
    }
    for (const pid_t child : children_of(pid))
        if (process_rest(child) == ProcessRest::busy) return ProcessRest::busy;
    return ProcessRest::waiting;
}

}  // namespace vantro::e2e
