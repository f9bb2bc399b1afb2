// The frame: a single-line border round the screen and the title on row 2.
#include "app/frame.h"

#include "app/app_state.h"
#include "platform/platform.h"
#include "ui/screen.h"

namespace vantro::app {

void draw_frame() {
    platform::console_set_attr(normal_attr);
    ui::clear_region(1, 1, 80, 25, normal_attr);
    char line[81];
    ui::fill_text(line, '\xC4', 80);
    line[0] = '\xDA';
    line[79] = '\xBF';
    ui::put_text(1, 1, line, normal_attr);
    line[0] = '\xC0';
    line[79] = '\xD9';
    ui::put_text(1, 25, line, normal_attr);
    for (uint16_t row = 2; row <= 24; ++row) {
        ui::put_text(1, row, "\xB3", normal_attr);
        ui::put_text(80, row, "\xB3", normal_attr);
    }
    ui::put_text(26, 2, "VANTRO V1.3", normal_attr);
    ui::put_text(39, 2, "DIRECTORY REPORT", normal_attr);
}

}  // namespace vantro::app
