// The long-name services (Linux mode): placeholders until local times and files land.
#include "platform/platform.h"

namespace vantro::platform {

LocalStamp lfn_local_time(int64_t) { return {1970, 1, 1, 0, 0, 0}; }

DosFile* lfn_open(const char*, const char*) { return nullptr; }

}  // namespace vantro::platform
