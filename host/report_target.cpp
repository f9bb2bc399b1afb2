// The report's file: checked before the scan, written under no name or a hidden one, renamed
// over FILE at the end. Where the file system can (O_TMPFILE) the new file has no name at all
// until the report is whole, so it is neither met by the scan nor left behind by a kill.
#include "host/report_target.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "host/replaced_file.h"
#include "platform/dos/dos_control.h"

namespace vantro::host {

namespace pf = vantro::platform;

namespace {

// The signals that end a run from outside; the new file's name goes with them.
constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The name the new file has in FILE's folder while it has one, for the clean-up that an exit or
// a signal may have to do. Changed only with the ending signals held.
struct PendingName {
    int folder = -1;
    char name[32] = {};
};
PendingName pending;
volatile sig_atomic_t pending_named = 0;

// Async-signal-safe.
void remove_pending_name() {
    if (pending_named == 0) return;
    pending_named = 0;
    ::unlinkat(pending.folder, pending.name, 0);
}

void on_ending_signal(int signal_number) {
    remove_pending_name();
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

// Once per process: the clean-up on exit and on the ending signals (those not ignored by
// whoever started us, as nohup does).
void install_clean_up() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    std::atexit(remove_pending_name);
    for (const int s : ending_signals) {
        struct sigaction previous {};
        ::sigaction(s, nullptr, &previous);
        if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = on_ending_signal;
        sigemptyset(&action.sa_mask);
        ::sigaction(s, &action, nullptr);
    }
}

// Holds the ending signals for its lifetime, so a name and its record change together.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int s : ending_signals) sigaddset(&held, s);
        ::sigprocmask(SIG_BLOCK, &held, &before_);
    }
    ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t before_;
};

// A hidden name nobody else will pick: ".vantro-", 16 random hex digits, ".tmp".
void make_unique_name(char (&name)[32]) {
    static std::uint64_t tries = 0;
    std::uint64_t random = 0;
    if (::getrandom(&random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
        random = static_cast<std::uint64_t>(::getpid()) << 40 ^ static_cast<std::uint64_t>(std::time(nullptr)) << 8 ^ ++tries;
    std::snprintf(name, sizeof name, ".vantro-%016llx.tmp", static_cast<unsigned long long>(random));
}

constexpr int name_attempts = 100;

// Gives the new file a hidden name in `folder`: `make(name)` makes it, or returns its errno
// (EEXIST tries another name). 0 once named, or the errno.
template <class Make>
int take_unique_name(int folder, Make make) {
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
        char name[32];
        make_unique_name(name);
        const SignalsHeld held;
        const int error = make(name);
        if (error == EEXIST) continue;
        if (error != 0) return error;
        pending.folder = folder;
        std::memcpy(pending.name, name, sizeof name);
        pending_named = 1;
        return 0;
    }
    return EEXIST;
}

std::string proc_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

std::string refusal(ShowName show, const std::string& file, const std::string& why) { return show(file) + ": " + why; }

std::string refusal(ShowName show, const std::string& file, const std::string& why, int error) {
    return show(file) + ": " + why + " (" + std::strerror(error) + ")";
}

mode_t new_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Why an existing FILE must not be replaced, or empty when it may.
std::string why_not_replaced(const std::string& file, const struct stat& st) {
    if (S_ISLNK(st.st_mode)) return "is a symbolic link, which is never written through or replaced";
    if (S_ISDIR(st.st_mode)) return "is a folder";
    if (!S_ISREG(st.st_mode)) return "is not a regular file (a FIFO, a socket or a device)";
    if (st.st_nlink > 1) return "has " + std::to_string(st.st_nlink) + " hard links, which replacing it would split";
    // Nobody may write it (root neither) when no write bit is set at all.
    if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0 || (st.st_mode & 0222) == 0)
        return "is not writable";
    return {};
}

// The new file in `folder`: without a name where the file system and /proc allow it (`unnamed`
// says so), else under a hidden unique name. 0, or the errno of the failure.
int make_new_file(int folder, pf::HostFd& file, bool& unnamed) {
    file = pf::HostFd(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (file.valid() && ::access(proc_path(file.get()).c_str(), F_OK) == 0) {
        unnamed = true;
        return 0;
    }
    const int error = file.valid() ? EOPNOTSUPP : errno;
    file.reset();
    // These say that O_TMPFILE is not supported; anything else is the folder's answer.
    if (error != EOPNOTSUPP && error != EISDIR && error != EINVAL) return error;
    return take_unique_name(folder, [&](const char* name) {
        file = pf::HostFd(::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        return file.valid() ? 0 : errno;
    });
}

}  // namespace

void ignore_write_signals() {
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
}

std::unique_ptr<ReportTarget> ReportTarget::open(const std::string& file, ShowName show, std::string& problem) {
    std::unique_ptr<ReportTarget> target(new ReportTarget);
    if (file == "-") {
        pf::HostFd out(::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3));
        if (!out.valid()) {
            problem = refusal(show, "standard output", "cannot be written", errno);
            return nullptr;
        }
        target->writer_.reset(pf::dos_write_host_fd(out.release(), !pf::lfn_active()));
        return target;
    }

    if (file.ends_with('/')) {
        problem = refusal(show, file, "names a folder, not a file");
        return nullptr;
    }
    struct stat st {};
    const bool replacing = ::lstat(file.c_str(), &st) == 0;
    target->replacing_ = replacing;
    if (replacing) {
        if (const std::string why = why_not_replaced(file, st); !why.empty()) {
            problem = refusal(show, file, why);
            return nullptr;
        }
    } else if (errno != ENOENT) {
        problem = refusal(show, file, "cannot be written", errno);
        return nullptr;
    }

    const std::size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
    target->base_ = slash == std::string::npos ? file : file.substr(slash + 1);
    target->folder_ = pf::HostFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!target->folder_.valid()) {
        problem = refusal(show, file, "its folder cannot be opened", errno);
        return nullptr;
    }
    // Found now, not by the rename after the whole scan.
    struct stat folder_st {};
    if (replacing && ::fstat(target->folder_.get(), &folder_st) == 0 && sticky_folder_forbids_replacing(folder_st, st)) {
        problem = refusal(show, file, "belongs to another user in a folder with the sticky bit, where only its owner may replace it");
        return nullptr;
    }
    install_clean_up();
    if (const int error = make_new_file(target->folder_.get(), target->file_, target->unnamed_); error != 0) {
        problem = refusal(show, file, "its folder cannot take a new file", error);
        return nullptr;
    }
    // All of it before the scan, so that a file that cannot stay its owner's is never replaced.
    if (replacing) {
        if (const std::string why = take_over_replaced_file(target->file_.get(), file, st, show); !why.empty()) {
            problem = refusal(show, file, why);
            return nullptr;
        }
    } else {
        ::fchmod(target->file_.get(), new_file_mode());
    }
    pf::HostFd writing(::fcntl(target->file_.get(), F_DUPFD_CLOEXEC, 3));
    if (!writing.valid()) {
        problem = refusal(show, file, "cannot be written", errno);
        return nullptr;
    }
    target->writer_.reset(pf::dos_write_host_fd(writing.release(), !pf::lfn_active()));
    return target;
}

ReportTarget::~ReportTarget() {
    writer_.reset();
    const SignalsHeld held;
    remove_pending_name();
}

int ReportTarget::finish() {
    if (pf::dos_close(writer_.release()) != 0) return errno;
    if (is_standard_output()) return 0;
    const int dir = folder_.get();
    if (::fsync(file_.get()) != 0) return errno;
    if (unnamed_) {
        const std::string linked = proc_path(file_.get());
        const int named = take_unique_name(dir, [&](const char* name) {
            return ::linkat(AT_FDCWD, linked.c_str(), dir, name, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
        });
        if (named != 0) return named;
    }
    const SignalsHeld held;
    if (::renameat(dir, pending.name, dir, base_.c_str()) != 0) return errno;
    pending_named = 0;
    // The rename itself reaches the disk with its folder.
    ::fsync(dir);
    return 0;
}

}  // namespace vantro::host
