// The program's entry, its menu loop and its one way out.
#pragma once

namespace vantro::app {

// Start-up, then the menu loop; ends only through quit_program.
[[noreturn]] void program_main(int argc, char** argv);
// Cursor to row 25, the start-up attribute back, "\r\n " through the console, exit.
[[noreturn]] void quit_program(int status);
// Every subsystem's globals back to their load-time values (tests start each case from here).
void reset_program_state();

}  // namespace vantro::app
