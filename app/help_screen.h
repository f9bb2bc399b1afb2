// The Help command: one page of text inside the frame until a key is pressed.
#pragma once

namespace vantro::app {

void show_help();

}  // namespace vantro::app
