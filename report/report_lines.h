// DOS mode's report lines. The file is opened in text mode, so every "\n" reaches the disk as
// CR LF. Each is one formatted write, so a padded field is never cut; the paths are padded to
// name_width, the widest any walk recorded.
#pragma once

#include "platform/platform.h"
#include "report/report_mode.h"

namespace vantro::report {

extern const ReportLines dos_report_lines;

int write_empty_line(platform::DosFile* file);

}  // namespace vantro::report
