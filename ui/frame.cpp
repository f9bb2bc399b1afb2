// The frame: a single-line border round the screen and the title on row 2.
#include "ui/frame.h"

#include <cstring>

#include "platform/platform.h"
#include "ui/border.h"
#include "ui/colours.h"
#include "ui/layout.h"
#include "ui/screen.h"
#include "ui/text.h"

namespace vantro::ui {

namespace pf = vantro::platform;

void draw_frame() {
    const Layout& page = layout();
    pf::console_set_attr(normal_attr);
    // The border blanks everything inside it, so it covers the whole page.
    draw_border(1, 1, page.columns, page.rows, normal_attr);
    char title[16];
    format_text(title, sizeof title, "VANTRO V%s", program_version);
    put_text(page.title.column, page.title.row, title, normal_attr);
    put_text(page.title.column + 13, page.title.row, "DIRECTORY REPORT", normal_attr);
}

void show_frame_footer(const char* text) {
    const Layout& page = layout();
    draw_bottom_edge(1, page.rows, page.columns, normal_attr);
    put_centred(1, page.rows, page.columns, text, normal_attr);
}

void show_frame_note(const char* text) {
    const Layout& page = layout();
    char edge[pf::max_page_columns + 1];
    put_text(2, 1, fill_text(edge, '\xC4', static_cast<uint16_t>(page.columns - 2)), normal_attr);
    const auto length = static_cast<int>(std::strlen(text));
    // Two cells of the line stay before the corner.
    if (length > 0 && length <= page.columns - 4) put_text(page.columns - 2 - length, 1, text, normal_attr);
}

}  // namespace vantro::ui
