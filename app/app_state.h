// The shell's globals that every screen uses: the colour pair, the text page's segment, the
// attribute to restore at exit and the command-line scan flag.
#pragma once

#include <cstdint>

namespace vantro::app {

extern uint8_t normal_attr;
extern uint8_t highlight_attr;
extern uint16_t video_segment;
extern int saved_attr;
extern int pending_scan;

// Sets normal_attr, highlight_attr and video_segment from a BIOS video mode.
void choose_colours(uint8_t video_mode);

}  // namespace vantro::app
