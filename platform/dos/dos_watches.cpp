// The inotify watches of folders on paths with the logs of the names changed in each, and the
// watch of the mount table.
#include "platform/dos/dos_watches.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

#include "platform/dos/dos_control.h"
#include "platform/dos/dos_state.h"

namespace vantro::platform {

namespace {

// A name created, deleted or moved in or out; the folder itself deleted, moved or unmounted.
constexpr uint32_t watched_events = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                    IN_MOVE_SELF | IN_ONLYDIR;
constexpr std::size_t changes_kept = 64;
// Far below the kernel's usual limit (a path never needs more than its depth), and enough for
// the folders of a deep path that are closed early when descriptors run short, which their
// watches prove without opening them again.
constexpr std::size_t watches_max = 8192;

void note_change(WatchLog& log, uint64_t number, std::string_view name) {
    log.changes.push_back({number, std::string(name)});
    if (log.changes.size() > changes_kept) {
        log.forgotten = log.changes.front().number;
        log.changes.pop_front();
    }
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Every event the kernel holds for the watches, into their logs.
void read_events(Watches& w) {
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        const ssize_t got = read(w.inotify.get(), buffer, sizeof buffer);
        if (got <= 0) return;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const uint64_t number = ++w.number;
            if ((event->mask & IN_Q_OVERFLOW) != 0) {
                // Changes were lost: no listing read before now can be proven by any watch.
                for (auto& [wd, log] : w.logs) log.forgotten = number;
                continue;
            }
            const auto found = w.logs.find(event->wd);
            if (found == w.logs.end()) continue;  // a watch removed meanwhile
            WatchLog& log = found->second;
            if ((event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_UNMOUNT)) != 0) log.lost = true;
            if (event->len > 0) note_change(log, number, event->name);
        }
        // Room left for the longest event means the kernel had no more to give.
        if (sizeof buffer - static_cast<std::size_t>(got) >= sizeof(inotify_event) + NAME_MAX + 1) return;
    }
}

}  // namespace

std::unique_ptr<FolderWatch> FolderWatch::add(int folder_fd) {
    Watches& w = dos_state().watches;
    if (!w.allowed || w.failed || w.logs.size() >= watches_max) return nullptr;
    if (!w.inotify.valid()) {
        w.inotify = HostFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
        if (!w.inotify.valid()) {
            // Only a system without inotify stops the tries; a want of descriptors may pass.
            w.failed = errno != EMFILE && errno != ENFILE && errno != ENOMEM;
            return nullptr;
        }
    }
    // By the open folder itself, so that the watch is on the very folder the path reached.
    char path[32];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", folder_fd);
    const int wd = inotify_add_watch(w.inotify.get(), path, watched_events);
    if (wd < 0) return nullptr;
    WatchLog& log = w.logs[wd];
    log.wd = wd;
    ++log.users;
    return std::unique_ptr<FolderWatch>(new FolderWatch(w, log));
}

FolderWatch::~FolderWatch() {
    if (--log_.users > 0) return;
    if (!log_.lost) inotify_rm_watch(watches_.inotify.get(), log_.wd);
    watches_.logs.erase(log_.wd);
}

bool FolderWatch::unchanged_for(uint64_t since, std::string_view host_name, bool any_name) const {
    if (log_.lost || log_.forgotten > since) return false;
    for (auto change = log_.changes.rbegin(); change != log_.changes.rend() && change->number > since; ++change) {
        // A name that differs only in case may take the DOS name of the one on the path.
        if (any_name || same_ignoring_case(change->name, host_name)) return false;
    }
    return true;
}

bool FolderWatch::in_place() const { return !log_.lost; }

uint64_t dos_watch_now() { return dos_state().watches.number; }

void dos_watches_take() {
    Watches& w = dos_state().watches;
    if (!w.mount_table_tried) {
        w.mount_table_tried = true;
        w.mount_table = HostFd(open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC));
    }
    // Both asked in one call: the mount table reports a change as a priority event, once.
    pollfd polled[2] = {};
    nfds_t count = 0;
    pollfd* mounts = nullptr;
    pollfd* events = nullptr;
    if (w.mount_table.valid()) {
        mounts = &polled[count++];
        *mounts = {w.mount_table.get(), POLLPRI, 0};
    }
    if (!w.logs.empty()) {
        events = &polled[count++];
        *events = {w.inotify.get(), POLLIN, 0};
    }
    // A signal (a resize, many a second) interrupts even a poll that does not wait: asked again,
    // it is no news of a change.
    int ready = 0;
    do {
        ready = count > 0 ? poll(polled, count, 0) : 0;
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) {
        // Nothing learnt: everything may have changed.
        for (nfds_t i = 0; i < count; ++i) polled[i].revents = POLLPRI | POLLIN;
    }
    if (mounts == nullptr || (mounts->revents & (POLLPRI | POLLERR)) != 0) ++w.mount_changes;
    if (events != nullptr && (events->revents & POLLIN) != 0) read_events(w);
}

uint64_t dos_mount_changes() { return dos_state().watches.mount_changes; }

void dos_set_watches_allowed(bool allowed) { dos_state().watches.allowed = allowed; }

std::size_t dos_folders_watched() { return dos_state().watches.logs.size(); }

}  // namespace vantro::platform
