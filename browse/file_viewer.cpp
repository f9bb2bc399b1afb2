// The file viewer: one browse over the lines of its mode's source, each shown line read afresh
// from the open file, so the text itself is never held in memory.
#include "browse/file_viewer.h"

#include <algorithm>
#include <span>

#include "browse/line_sources.h"
#include "browse/view_mode.h"
#include "browse/viewer_search.h"
#include "platform/platform.h"
#include "scan/file_list.h"
#include "ui/box.h"
#include "ui/colours.h"
#include "ui/layout.h"
#include "ui/list_browser.h"
#include "ui/screen.h"
#include "ui/screen_layers.h"
#include "ui/text.h"

namespace vantro::browse {

namespace pf = vantro::platform;

namespace {


struct HelpLine {
    uint16_t row;     // below the box's top edge
    const char* key;  // null: the text fills the whole line
    const char* text;  // with the key: a format given the lines a page shows
};

constexpr HelpLine help_lines[] = {
    {2, "ESC", "Quit File Viewer"},
    {3, "\x19", "Down 1 line"},
    {4, "PgDn", "Down %d lines"},
    {5, "\x18", "Up 1 line"},
    {6, "PgUp", "Up %d lines"},
    {7, "Home", "First %d lines of file"},
    {8, "End", "Last %d lines of file"},
    {9, "\x1B", "Left 8 columns"},
    {10, "\x1A", "Right 8 columns"},
    {11, "Ctrl \x1B", "First column"},
    {12, "Ctrl Home", "First %d lines, first column"},
};

// Below them, what the mode says of lines.
constexpr uint16_t first_note_row = 14;

// The lines inside the box whose top left corner is `box`, two columns in; a page is the lines
// between the viewer's markers (21 on DOS's page).
void put_help_lines(ui::Place box, std::span<const HelpLine> lines) {
    const int page_lines = ui::layout().viewer_height - 2;
    for (const HelpLine& help : lines) {
        char line[48];
        if (help.key != nullptr) {
            char text[40];
            ui::format_text(text, sizeof text, help.text, page_lines);
            ui::format_text(line, sizeof line, "%-11s%s", help.key, text);
        } else {
            ui::copy_text(line, help.text);
        }
        ui::put_text(box.column + 2, box.row + help.row, line, ui::normal_attr);
    }
}

// The one browse for either mode: the full-screen box with the source's title and footer, and
// its lines as the rows.
void view_lines(LineSource& lines) {
    ViewerSearch search(lines);
    const bool finds = view_mode().viewer_find_help != nullptr;
    const auto draw = [&lines, &search, finds](int32_t line, int16_t column, int16_t row, int16_t offset, uint8_t attr) {
        if (finds) {
            search.draw(line, column, row, offset, attr);
        } else {
            draw_text_line(lines, line, column, row, offset, attr);
        }
    };
    const auto reach = [&lines](int32_t wanted) { return lines.reach(wanted); };
    const auto keys = [&search](int code, ui::ListState& state) { return search.key(code, state); };
    const auto shown = [&search](const ui::ShownList& list) { search.show_place(list); };
    ui::OpenBox box(1, 1, ui::layout().columns, ui::layout().rows, "", lines.footer(), ui::normal_attr);
    if (!box.opened()) return;
    const auto redraw = [&](const ui::Layout&) {
        if (box.open_again(1, 1, ui::layout().columns, ui::layout().rows)) lines.put_title();
    };
    const ui::ScreenLayer layer(redraw);
    lines.put_title();
    const auto window = [] {
        const ui::Layout& page = ui::layout();
        return ui::ListWindow{static_cast<int16_t>(page.inner_column), static_cast<int16_t>(page.viewer_marker_row),
                              static_cast<int16_t>(page.viewer_height)};
    };
    const ui::ListWindow at = window();
    ui::browse_list({.column = at.column,
                     .marker_row = at.marker_row,
                     .height = at.height,
                     .count = lines.count(),
                     .highlight_attr = ui::highlight_attr,
                     .normal_attr = ui::normal_attr,
                     .draw_row = draw,
                     .on_help = show_viewer_help,
                     .reach = reach,
                     .on_key = finds ? ui::OnKey(keys) : ui::OnKey(),
                     .on_shown = finds ? ui::OnShown(shown) : ui::OnShown(),
                     .place = window,
                     .keeps_top = true});
}

}  // namespace

void view_file(const char* dir_path, int32_t file_index) {
    if (scan::file_table == nullptr || file_index < 0 || file_index >= scan::file_capacity ||
        scan::file_table[file_index] == nullptr)
        return;
    const auto view = [](LineSource& lines) { view_lines(lines); };
    view_mode().open_lines(dir_path, *scan::file_table[file_index], view);
    // The nested browser showed the cursor; the file list runs with it hidden.
    ui::show_cursor(0);
}

void draw_text_line(LineSource& lines, int32_t line, int16_t column, int16_t row, int16_t offset, uint8_t attr) {
    char buffer[line_buffer_bytes];
    lines.put_cells(lines.line(line, buffer).text, column, row, std::clamp<int16_t>(offset, 0, ui::max_offset),
                    static_cast<int16_t>(ui::layout().viewer_text_columns), attr);
}

void show_viewer_help() {
    const ui::Layout& page = ui::layout();
    ui::OpenBox box(page.viewer_help_box.column, page.viewer_help_box.row, page.viewer_help_width,
                    page.viewer_help_height, " File View Help ", "", ui::normal_attr);
    if (!box.opened()) return;
    const auto put_lines = [] {
        const ui::Place at = ui::layout().viewer_help_box;
        put_help_lines(at, help_lines);
        if (const char* find_help = view_mode().viewer_find_help; find_help != nullptr)
            put_help_lines(at, {{HelpLine{first_note_row - 1, nullptr, find_help}}});
        uint16_t row = first_note_row;
        for (const char* note : view_mode().viewer_notes) put_help_lines(at, {{HelpLine{row++, nullptr, note}}});
    };
    const auto redraw = [&](const ui::Layout&) {
        const ui::Layout& now = ui::layout();
        if (box.open_again(now.viewer_help_box.column, now.viewer_help_box.row, now.viewer_help_width,
                           now.viewer_help_height))
            put_lines();
    };
    const ui::ScreenLayer layer(redraw);
    put_lines();
    ui::get_key();
}

}  // namespace vantro::browse
