// Signal handlers of the terminal host. Everything they do is async-signal-safe: a restore from
// a pre-built string and saved settings, flags, and one byte down a pipe.
#include "platform/terminal/terminal_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "platform/terminal/terminal_tty.h"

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

// Whoever handled these before us (the default, or a sanitizer's report) gets them after the
// terminal is restored.
struct sigaction previous_actions[NSIG];

bool is_fault(int signal_number) {
    return signal_number == SIGSEGV || signal_number == SIGBUS || signal_number == SIGFPE ||
           signal_number == SIGILL;
}

// Termination from outside and fatal faults: the terminal back as found, then the signal goes
// on as before, so the parent sees how the process ended.
void on_ending_signal(int signal_number, siginfo_t* info, void*) {
    tty_restore(true);
    ::sigaction(signal_number, &previous_actions[signal_number], nullptr);
    // A fault the kernel raised comes again when the instruction reruns, with all its details.
    if (is_fault(signal_number) && info != nullptr && info->si_code > 0) return;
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

// Every signal whose default action ends the process, but SIGKILL, which cannot be caught, and
// the two below that are ignored; the real-time signals are added at run time.
constexpr int ending_signals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT,
                                  SIGBUS,  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGALRM,
                                  SIGTERM, SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,
                                  SIGPWR,  SIGSYS};
// A write past the file-size limit, or to a closed pipe, then fails like a full disk and is
// reported as one, instead of ending the program in the middle of its work.
constexpr int ignored_signals[] = {SIGXFSZ, SIGPIPE};

void handle(int signal_number, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    ::sigaction(signal_number, &action, nullptr);
}

void handle_ending(int signal_number) {
    struct sigaction& previous = previous_actions[signal_number];
    ::sigaction(signal_number, nullptr, &previous);
    // A signal ignored by whoever started us (nohup, a trap) stays ignored.
    if (!is_fault(signal_number) && (previous.sa_flags & SA_SIGINFO) == 0 &&
        previous.sa_handler == SIG_IGN)
        return;
    struct sigaction action {};
    action.sa_sigaction = on_ending_signal;
    sigemptyset(&action.sa_mask);
    // Delivered again at once when raised from inside the handler.
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    ::sigaction(signal_number, &action, nullptr);
}

}  // namespace

bool signals_install() {
    if (::pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    for (int s : ending_signals) handle_ending(s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) handle_ending(s);
    for (int s : ignored_signals) handle(s, SIG_IGN, 0);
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
