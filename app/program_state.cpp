// Load-time state for every subsystem, so that a run (or a test) starts from the same ground.
#include "app/app_state.h"
#include "app/program.h"
#include "browse/file_list_view.h"
#include "report/save_report.h"
#include "ui/colours.h"

namespace vantro::app {

void reset_program_state() {
    ui::reset_colours();
    reset_app_state();
    browse::reset_browse_state();
    report::reset_report_state();
}

}  // namespace vantro::app
