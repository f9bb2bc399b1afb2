// The long-name services (Linux mode): placeholders until the search over host names lands.
#include <memory>

#include "platform/platform.h"

namespace vantro::platform {

struct LfnSearchState {};

LfnFindRecord::LfnFindRecord() = default;
LfnFindRecord::~LfnFindRecord() = default;

int lfn_find_first(const char*, uint8_t, LfnFindRecord& record) {
    record.state.reset();
    record.error = lfn_error::path_not_found;
    return -1;
}

int lfn_find_next(LfnFindRecord& record) {
    record.error = lfn_error::no_more_files;
    return -1;
}

bool lfn_full_path(const char*, char*, std::size_t) { return false; }

bool lfn_get_current_dir(char*, std::size_t) { return false; }

LocalStamp lfn_local_time(int64_t) { return {1970, 1, 1, 0, 0, 0}; }

DosFile* lfn_open(const char*, const char*) { return nullptr; }

}  // namespace vantro::platform
