// Placeholder until the report writer lands.
#include "report/report_writer.h"

namespace vantro::report {

char report_path[80] = {};
void write_report() {}
bool file_exists(const char*) { return false; }
void reset_report_state() {}

}  // namespace vantro::report
