// The shell's own globals.
#include "app/app_state.h"

namespace vantro::app {

namespace {
constexpr int load_time_attr = 0x07;
}

int saved_attr = load_time_attr;
int pending_scan = 0;

void reset_app_state() {
    saved_attr = load_time_attr;
    pending_scan = 0;
}

}  // namespace vantro::app
