// What the terminal shows while its window is smaller than the page.
#pragma once

#include <string>

#include "platform/terminal/terminal_tty.h"

namespace vantro::platform {

// The window of `size` cleared, one short centred line that names the size needed (`page`),
// the cursor hidden. Whatever the window showed before is gone, so the page must then be sent
// whole.
std::string small_window_notice(TerminalSize size, TerminalSize page);

}  // namespace vantro::platform
