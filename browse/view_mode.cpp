// The browse layer's part of each mode, and the one in force.
#include "browse/view_mode.h"

namespace vantro::browse {

const ViewMode dos_view_mode{&dos_dir_rows, &dos_file_rows, false};
const ViewMode host_view_mode{&host_dir_rows, &host_file_rows, true};

namespace {
const ViewMode* in_force = &dos_view_mode;
}

const ViewMode& view_mode() { return *in_force; }

void use_view_mode(const ViewMode& mode) { in_force = &mode; }

}  // namespace vantro::browse
