// The shell's shared globals and the colour pair chosen by the video mode.
#include "app/app_state.h"

namespace vantro::app {

uint8_t normal_attr = 0x1F;
uint8_t highlight_attr = 0x4F;
uint16_t video_segment = 0xB800;
int saved_attr = 0x07;
int pending_scan = 0;

void choose_colours(uint8_t video_mode) {
    const bool grey = video_mode == 7 || video_mode == 2;
    normal_attr = grey ? 0x07 : 0x1F;
    highlight_attr = grey ? 0x70 : 0x4F;
    video_segment = video_mode == 7 ? 0xB000 : 0xB800;
}

}  // namespace vantro::app
