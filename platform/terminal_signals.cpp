// Signal handlers of the terminal host. Everything they do is async-signal-safe: a restore from
// a pre-built string and saved settings, flags, and one byte down a pipe.
#include "platform/terminal_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "platform/terminal_tty.h"

namespace vantro::platform {

namespace {

int wake_pipe[2] = {-1, -1};
volatile sig_atomic_t repaint_due = 0;
volatile sig_atomic_t resume_due = 0;

void wake() {
    const int saved_errno = errno;
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = ::write(wake_pipe[1], &byte, 1);
    errno = saved_errno;
}

// Termination from outside and fatal faults: the terminal back as found, then the signal's own
// default action, so the parent sees how the process ended.
void on_ending_signal(int signal_number) {
    tty_restore(true);
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

// A stop from outside (the keyboard sends none in raw mode): leave the terminal usable meanwhile.
void on_stop(int) {
    tty_restore(true);
    ::raise(SIGSTOP);
}

void on_resize(int) {
    repaint_due = 1;
    wake();
}

void on_continue(int) {
    resume_due = 1;
    repaint_due = 1;
    wake();
}

constexpr int ending_signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT,
                                  SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void handle(int signal_number, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    ::sigaction(signal_number, &action, nullptr);
}

}  // namespace

bool signals_install() {
    if (::pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    // A fault inside the handler must not loop: the default action comes back at once.
    for (int s : ending_signals) handle(s, on_ending_signal, SA_RESETHAND | SA_NODEFER);
    handle(SIGTSTP, on_stop, SA_RESTART);
    handle(SIGWINCH, on_resize, SA_RESTART);
    handle(SIGCONT, on_continue, SA_RESTART);
    return true;
}

int signals_wake_fd() { return wake_pipe[0]; }

bool signals_pending() { return repaint_due != 0 || resume_due != 0; }

// Drains first, so that a signal arriving meanwhile leaves its flag for the next call.
SignalEvents signals_take() {
    char drain[64];
    while (::read(wake_pipe[0], drain, sizeof drain) > 0) {
    }
    SignalEvents events;
    events.repaint = repaint_due != 0;
    events.resumed = resume_due != 0;
    repaint_due = 0;
    resume_due = 0;
    return events;
}

}  // namespace vantro::platform
