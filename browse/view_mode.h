// The browse layer's part of the run's mode: how the directory list, the file list and the viewer
// look in it.
#pragma once

#include "browse/dir_list_view.h"
#include "browse/file_list_view.h"

namespace vantro::browse {

struct ViewMode {
    const DirRows* dirs;
    const FileRows* files;
    bool host_viewer;  // the viewer shows UTF-8 through the text cells, as far as the file goes
};

extern const ViewMode dos_view_mode;
extern const ViewMode host_view_mode;

// The part in force: DOS mode's until start-up hands over the run's.
const ViewMode& view_mode();
void use_view_mode(const ViewMode& mode);

}  // namespace vantro::browse
