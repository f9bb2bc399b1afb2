// The long-name services (Linux mode): a placeholder until files land.
#include "platform/platform.h"

namespace vantro::platform {

DosFile* lfn_open(const char*, const char*) { return nullptr; }

}  // namespace vantro::platform
