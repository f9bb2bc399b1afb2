// Host paths given on the command line, and the terminal host's start on the host's root.
#include "platform/dos_control.h"

namespace vantro::platform {

bool is_host_style_path(const char*) { return false; }
bool host_path_to_dos(const char*, char*, std::size_t) { return false; }
void dos_start_on_host_root() {}

}  // namespace vantro::platform
