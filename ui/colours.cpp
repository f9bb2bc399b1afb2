// The colour pair and the text page's segment chosen by the video mode.
#include "ui/colours.h"

namespace vantro::ui {

namespace {

struct Colours {
    uint8_t normal;
    uint8_t highlight;
    uint16_t segment;
};

// Grey on black with a black-on-grey bar on a monochrome adapter and in mode 2 (black and
// white); white on blue with a white-on-red bar otherwise.
constexpr Colours colours_for(uint8_t video_mode) {
    const bool grey = video_mode == 7 || video_mode == 2;
    return {grey ? uint8_t{0x07} : uint8_t{0x1F}, grey ? uint8_t{0x70} : uint8_t{0x4F},
            video_mode == 7 ? uint16_t{0xB000} : uint16_t{0xB800}};
}

constexpr uint8_t load_time_mode = 3;

}  // namespace

uint8_t normal_attr = colours_for(load_time_mode).normal;
uint8_t highlight_attr = colours_for(load_time_mode).highlight;
uint16_t video_segment = colours_for(load_time_mode).segment;

void choose_colours(uint8_t video_mode) {
    const Colours chosen = colours_for(video_mode);
    normal_attr = chosen.normal;
    highlight_attr = chosen.highlight;
    video_segment = chosen.segment;
}

void reset_colours() { choose_colours(load_time_mode); }

}  // namespace vantro::ui
