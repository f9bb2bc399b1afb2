// The program's entry, its menu loop and its one way out.
#pragma once

#include <cstdint>

#include "app/program_state.h"

namespace vantro::app {

// Start-up, then the menu loop over `state`; ends only through quit_program.
[[noreturn]] void program_main(ProgramState& state, int argc, char** argv);
// "Get New Drive, Directory" as the menu runs it: the scan command (without its editor when
// pending_scan is set, which it clears), then the directory list after a scan that was made.
// 0 after the list, -1 when nothing was scanned.
int16_t scan_then_view(ProgramState& state);
// Cursor to the last row, the start-up attribute back, "\r\n " through the console, exit.
[[noreturn]] void quit_program(int status);
// Every subsystem's globals back to their load-time values (tests start each case from here).
void reset_program_state();

}  // namespace vantro::app
