// The browse layer's part of each mode, and the one in force.
#include "browse/view_mode.h"

#include "browse/host_dir_list.h"

namespace vantro::browse {

// Two constant tables of functions and texts, one a mode, and a pointer to the one in force, which
// view_mode() hands out and use_view_mode() moves.
const ViewMode dos_view_mode{view_dos_directories,
                              &dos_file_rows,
                              open_dos_lines,
                              {"Lines longer than 255 characters wrap", "to next line.  Only first 16,000 lines",
                               "can be viewed."},
                              nullptr};
// The last field, not null here, is what marks this mode as one with finding.
const ViewMode host_view_mode{view_host_directories,
                               &host_file_rows,
                               open_host_lines,
                               {"Lines longer than 255 columns wrap to", "the next line.  Every line of the file",
                                "can be viewed."},
                               "/ ? n N    Find down/up, again down/up"};

namespace {
// Set from the start, so view_mode() has a table to return even before use_view_mode() is called.
const ViewMode* in_force = &dos_view_mode;
}

const ViewMode& view_mode() { return *in_force; }

// Keeps the address, not a copy, so `mode` must outlive its use; references view_mode() returned
// earlier stay with the former mode.
void use_view_mode(const ViewMode& mode) { in_force = &mode; }

}  // namespace vantro::browse
