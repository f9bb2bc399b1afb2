// The Help command: one page of text inside the frame until a key is pressed.
#pragma once

#include "app/program_state.h"

namespace vantro::app {

void show_help(const ProgramState& state);

}  // namespace vantro::app
