// The folders' descriptors: their count, their budget, and what frees some when they pass it.
#include "platform/dos/dos_descriptors.h"

#include <dirent.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <optional>

#include "platform/dos/dos_control.h"
#include "platform/dos/dos_folder_fd.h"
#include "platform/dos/dos_path_cache.h"
#include "platform/dos/dos_read_ahead.h"

namespace vantro::platform {

namespace {

std::atomic<std::size_t> folder_fds{0};
std::atomic<std::size_t> folder_fds_closed_early{0};
// A test's limit of folder descriptors; negative: none but the host's.
std::atomic<int> folder_fd_limit{-1};
// How many the folders may hold; 0 until taken. The walk's thread sets it, the workers keep to it.
std::atomic<std::size_t> folder_fd_budget{0};

// Kept for what is not a folder (a sanitizer's own checks take a pipe at any moment): an eighth
// of the limit, within these.
constexpr rlim_t reserve_most = 64;
constexpr rlim_t reserve_least = 4;
// A limit past any table the kernel gives a process.
constexpr rlim_t limit_most = rlim_t{1} << 20;

// Descriptors open in the process now (as many as the limit when not even the count can be had).
rlim_t descriptors_open(rlim_t limit) {
    DIR* fds = opendir("/proc/self/fd");
    if (fds == nullptr) return limit;
    rlim_t open = 0;
    while (const dirent* entry = readdir(fds))
        if (entry->d_name[0] != '.') ++open;
    closedir(fds);
    return open - std::min<rlim_t>(open, 1);  // not the count's own
}

}  // namespace

void dos_folder_fd_opened() { folder_fds.fetch_add(1, std::memory_order_relaxed); }
void dos_folder_fd_closed() { folder_fds.fetch_sub(1, std::memory_order_relaxed); }
std::size_t dos_folder_fds_open() { return folder_fds.load(std::memory_order_relaxed); }
void dos_folder_fd_closed_early(int change) { folder_fds_closed_early.fetch_add(static_cast<std::size_t>(change)); }
std::size_t dos_folder_fds_closed_early() { return folder_fds_closed_early.load(); }

bool dos_folder_fd_may_open() {
    const int limit = folder_fd_limit.load(std::memory_order_relaxed);
    return limit < 0 || dos_folder_fds_open() < static_cast<std::size_t>(limit);
}

bool dos_folder_fd_within_budget(std::size_t racing) {
    // The walk may be one past the budget before it frees, and opens again one folder of its path.
    constexpr std::size_t walk_margin = 2;
    const std::size_t budget = folder_fd_budget.load(std::memory_order_relaxed);
    return dos_folder_fd_may_open() && (budget == 0 || dos_folder_fds_open() + racing + walk_margin < budget);
}

void dos_set_folder_fd_limit(std::optional<int> limit) {
    folder_fd_limit = limit ? std::max(*limit, 0) : -1;
    folder_fd_budget = 0;
}

std::size_t dos_descriptors_spare() {
    if (const int limit = folder_fd_limit.load(); limit >= 0) {
        const auto most = static_cast<std::size_t>(limit);
        return most - std::min(most, dos_folder_fds_open());
    }
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0) return 0;
    const rlim_t limit = std::min(files.rlim_cur, limit_most);
    const rlim_t reserve = std::clamp(limit / 8, reserve_least, reserve_most);
    const rlim_t used = descriptors_open(limit) + reserve;
    return limit > used ? static_cast<std::size_t>(limit - used) : 0;
}

void dos_set_folder_fd_budget(std::size_t spare) {
    folder_fd_budget = dos_folder_fds_open() + std::max<std::size_t>(spare, 1);
}

bool dos_free_folder_fds(WalkAhead* walk) { return (walk != nullptr && walk->stop()) || dos_paths_close_early(); }

void dos_keep_folder_fds_within_budget(const FolderFd& keep, WalkAhead* walk) {
    if (folder_fd_budget == 0) dos_set_folder_fd_budget(dos_descriptors_spare());
    if (dos_folder_fds_open() <= folder_fd_budget) return;
    const FolderFd::InUse kept(keep);
    while (dos_folder_fds_open() > folder_fd_budget && dos_free_folder_fds(walk)) {
    }
}

}  // namespace vantro::platform
