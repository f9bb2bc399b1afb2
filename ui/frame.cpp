// The frame: a single-line border round the screen and the title on row 2.
#include "ui/frame.h"

#include "platform/platform.h"
#include "ui/border.h"
#include "ui/colours.h"
#include "ui/screen.h"
#include "ui/text.h"

namespace vantro::ui {

namespace pf = vantro::platform;

void draw_frame() {
    pf::console_set_attr(normal_attr);
    // The border blanks everything inside it, so it covers the whole page.
    draw_border(1, 1, pf::screen_columns, pf::screen_rows, normal_attr);
    char title[16];
    format_text(title, sizeof title, "VANTRO V%s", program_version);
    put_text(26, 2, title, normal_attr);
    put_text(39, 2, "DIRECTORY REPORT", normal_attr);
}

void show_frame_footer(const char* text) {
    draw_bottom_edge(1, pf::screen_rows, pf::screen_columns, normal_attr);
    put_centred(1, pf::screen_rows, pf::screen_columns, text, normal_attr);
}

}  // namespace vantro::ui
