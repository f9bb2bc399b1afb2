// The frame: a single-line border round the screen and the title on row 2.
#include "ui/frame.h"

#include "platform/platform.h"
#include "ui/colours.h"
#include "ui/screen.h"
#include "ui/text.h"

namespace vantro::ui {

void draw_frame() {
    platform::console_set_attr(normal_attr);
    clear_region(1, 1, 80, 25, normal_attr);
    char line[81];
    fill_text(line, '\xC4', 80);
    line[0] = '\xDA';
    line[79] = '\xBF';
    put_text(1, 1, line, normal_attr);
    line[0] = '\xC0';
    line[79] = '\xD9';
    put_text(1, 25, line, normal_attr);
    for (uint16_t row = 2; row <= 24; ++row) {
        put_text(1, row, "\xB3", normal_attr);
        put_text(80, row, "\xB3", normal_attr);
    }
    char title[16];
    format_text(title, sizeof title, "VANTRO V%s", program_version);
    put_text(26, 2, title, normal_attr);
    put_text(39, 2, "DIRECTORY REPORT", normal_attr);
}

}  // namespace vantro::ui
