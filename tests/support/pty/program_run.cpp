// The program as a child process with pipes for its output.
#include "tests/support/pty/program_run.h"

#include "tests/support/pty/program_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace vantro::e2e {

namespace {

// Runs the program as a child whose output goes down two pipes, gathers both streams, then reaps
// it and turns its wait status into one number. The argument list and environment are built before
// the fork, so the child allocates nothing before execve. Reading comes before waitpid, because a
// child blocked on a full pipe could never end. A checked step of the child's set-up that fails
// ends it with 126, a failed execve with 127, and the caller sees both as ordinary statuses.
constexpr uid_t nobody = 65534;

// Both pipes read until the child closes them, so neither can fill up and stall it.
void read_both(int out, int err, RunResult& result) {
    pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_count = (out >= 0) + (err >= 0);
    if (out < 0) fds[0].fd = -1;
    while (open_count > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // A hang-up may come without POLLIN, so any event leads to a read, whose 0 marks the
            // end.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[65536];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
}

}  // namespace

RunResult run_program(const RunOptions& options) {
    ProgramCommand command(options.args, {"TZ=UTC", "LC_ALL=C"}, options.environment);
    int out_pipe[2] = {-1, -1}, err_pipe[2] = {-1, -1};
    // execve closes these descriptors; the copies that dup2 puts on 1 and 2 stay open.
    if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    // With the read end closed before the fork, no process holds one, and the program's write
    // meets a broken pipe.
    if (options.output_reader_gone) {
        ::close(out_pipe[0]);
        out_pipe[0] = -1;
    }
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, STDIN_FILENO);
        if (!options.output_file.empty()) {
            const int file = ::open(options.output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(file, STDOUT_FILENO);
        } else {
            ::dup2(out_pipe[1], STDOUT_FILENO);
        }
        ::dup2(err_pipe[1], STDERR_FILENO);
        // As a shell starts it: whatever the test runner ignores, the program must see to itself.
        ::signal(SIGPIPE, SIG_DFL);
        // The group goes first: once the user is no longer root, setgid would be refused.
        if (options.as_ordinary_user && ::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0))
            ::_exit(126);
        if (!options.working_dir.empty() && ::chdir(options.working_dir.c_str()) != 0) ::_exit(126);
        const auto set_limit = [](int resource, long value) {
            const rlimit limit{static_cast<rlim_t>(value), static_cast<rlim_t>(value)};
            if (value >= 0 && ::setrlimit(resource, &limit) != 0) ::_exit(126);
        };
        set_limit(RLIMIT_FSIZE, options.file_size_limit);
        set_limit(RLIMIT_NOFILE, options.open_files_limit);
        ::execve(VANTRO_BINARY, command.argv(), command.envp());
        ::_exit(127);
    }
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    // The parent's write ends had to be closed above, or the pipes would never report their end.
    RunResult result;
    read_both(out_pipe[0], err_pipe[0], result);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // An exit status of 3 gives 3; death by SIGKILL (9) gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

}  // namespace vantro::e2e
