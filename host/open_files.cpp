// The limit of open files, as the run will have it.
#include "host/open_files.h"

#include <sys/resource.h>

namespace vantro::host {

namespace {

// Linux mode takes the hard limit, as it raises the soft one to it at its start.
rlim_t limit_of_run(bool linux_mode) {
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0) return RLIM_INFINITY;
    return linux_mode ? files.rlim_max : files.rlim_cur;
}

}  // namespace

std::string open_files_limit_text(bool linux_mode) {
    const rlim_t limit = limit_of_run(linux_mode);
    return limit == RLIM_INFINITY ? "ulimit -n" : "ulimit -n is " + std::to_string(limit);
}

bool enough_open_files(bool linux_mode, std::string& problem) {
    const rlim_t limit = limit_of_run(linux_mode);
    if (limit == RLIM_INFINITY || limit >= static_cast<rlim_t>(open_files_needed)) return true;
    problem = "vantro: at least " + std::to_string(open_files_needed) + " open files are needed (" +
              open_files_limit_text(linux_mode) + ")";
    return false;
}

}  // namespace vantro::host
