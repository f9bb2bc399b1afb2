// Linux mode's directory list: every folder with its own figures and its total with everything
// below it, in path order or sorted by the total or the files below; or one folder at a time, its
// subfolders with their shares of it. Sizes or disk usage; a folder read again on request.
#pragma once

#include "scan/dir_table.h"

namespace vantro::browse {

void view_host_directories(scan::ScanResult& result);

}  // namespace vantro::browse
