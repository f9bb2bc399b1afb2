// The colour pair every screen draws with and the segment of the text page it draws into, both
// chosen once from the BIOS video mode.
#pragma once

#include <cstdint>

namespace vantro::ui {

extern uint8_t normal_attr;     // ordinary text, the frame, rows not selected
extern uint8_t highlight_attr;  // the selected row, the message of a message box
extern uint16_t video_segment;  // 0xB000 in mode 7, else 0xB800

// Sets normal_attr, highlight_attr and video_segment from a BIOS video mode.
void choose_colours(uint8_t video_mode);
// The load-time values: those of a colour adapter in mode 3.
void reset_colours();

}  // namespace vantro::ui
