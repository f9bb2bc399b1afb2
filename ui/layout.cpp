// The layout rule: what follows the page's size, and DOS's places for the rest.
#include "ui/layout.h"

#include "platform/platform.h"

namespace vantro::ui {

namespace pf = vantro::platform;

namespace {

// A place DOS fixes on its page, as it stands on this one.
constexpr Place moved(Place dos, Place offset) { return {dos.column + offset.column, dos.row + offset.row}; }

}  // namespace

Layout layout_for(int columns, int rows) {
    Layout l{};
    l.columns = columns;
    l.rows = rows;
    l.last_text_column = columns - 1;
    l.last_text_row = rows - 1;
    l.inner_column = 2;
    l.middle_offset = {(columns - pf::pc_page_columns) / 2, (rows - pf::pc_page_rows) / 2};
    const Place middle = l.middle_offset;

    l.title = {26 + middle.column, 2};
    l.summary = {4, 4};
    l.help_text_column = 3 + middle.column;
    l.dialogue = moved({3, 14}, middle);
    l.no_scan_message = moved({12, 15}, middle);
    l.no_scan_first_column = 7 + middle.column;
    l.no_scan_last_column = 78 + middle.column;
    l.message_box = moved({37, 16}, middle);

    l.whole_path_row = 5;
    l.dir_header_row = 6;
    l.dir_marker_row = 7;
    l.dir_list_height = l.last_text_row - l.dir_marker_row + 1;

    l.file_box = {columns - 43, 6};  // its right side two cells inside the frame's
    l.file_box_width = 41;
    l.file_box_height = l.last_text_row - l.file_box.row;

    l.viewer_marker_row = 2;
    l.viewer_height = l.last_text_row - l.viewer_marker_row + 1;
    l.viewer_text_columns = l.last_text_column - l.inner_column + 1;
    l.reading_notice = {columns - 18, l.viewer_marker_row};
    l.viewer_help_box = moved({37, 6}, middle);
    l.viewer_help_width = 43;
    l.viewer_help_height = 18;
    return l;
}

const Layout& layout() {
    static Layout current = layout_for(pf::pc_page_columns, pf::pc_page_rows);
    // The platform holds the page's size (a test's power-on gives back 80 x 25), so the layout
    // follows it rather than keep a size of its own.
    if (current.columns != pf::page_columns() || current.rows != pf::page_rows())
        current = layout_for(pf::page_columns(), pf::page_rows());
    return current;
}

Place file_box_place() { return layout().file_box; }

void lay_out_page() { pf::set_page_size(pf::pc_page_columns, pf::pc_page_rows); }

}  // namespace vantro::ui
