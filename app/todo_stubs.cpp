// Placeholders until the shell's menu loop and help land.
#include "app/help_screen.h"
#include "app/main_menu.h"
#include "app/program.h"
#include "platform/platform.h"

namespace vantro::app {

const MenuItem main_menu[main_menu_count] = {};
uint8_t run_menu(const MenuItem*, uint8_t, uint8_t initial, uint8_t, uint8_t) { return initial; }
void program_main(int, char**) { platform::process_exit(1); }
void quit_program(int status) { platform::process_exit(status); }
void show_help() {}

}  // namespace vantro::app
