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
#include "ui/text.h"

namespace vantro::browse {

namespace pf = vantro::platform;

namespace {


struct HelpLine {
    uint16_t row;     // below the box's top edge
    const char* key;  // null: the text fills the whole line
    const char* text;
};

constexpr HelpLine help_lines[] = {
    {2, "ESC", "Quit File Viewer"},
    {3, "\x19", "Down 1 line"},
    {4, "PgDn", "Down 21 lines"},
    {5, "\x18", "Up 1 line"},
    {6, "PgUp", "Up 21 lines"},
    {7, "Home", "First 21 lines of file"},
    {8, "End", "Last 21 lines of file"},
    {9, "\x1B", "Left 8 columns"},
    {10, "\x1A", "Right 8 columns"},
    {11, "Ctrl \x1B", "First column"},
    {12, "Ctrl Home", "First 21 lines, first column"},
};

// Below them, what the mode says of lines.
constexpr uint16_t first_note_row = 14;

// The lines inside the box whose top left corner is `box`, two columns in.
void put_help_lines(ui::Place box, std::span<const HelpLine> lines) {
    for (const HelpLine& help : lines) {
        char line[48];
        if (help.key != nullptr)
            ui::format_text(line, sizeof line, "%-11s%s", help.key, help.text);
        else
            ui::copy_text(line, help.text);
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
    const ui::Layout& page = ui::layout();
    const ui::OpenBox box(1, 1, page.columns, page.rows, "", lines.footer(), ui::normal_attr);
    if (!box.opened()) return;
    lines.put_title();
    ui::browse_list({.column = static_cast<int16_t>(page.inner_column),
                     .marker_row = static_cast<int16_t>(page.viewer_marker_row),
                     .height = static_cast<int16_t>(page.viewer_height),
                     .count = lines.count(),
                     .highlight_attr = ui::highlight_attr,
                     .normal_attr = ui::normal_attr,
                     .draw_row = draw,
                     .on_help = show_viewer_help,
                     .reach = reach,
                     .on_key = finds ? ui::OnKey(keys) : ui::OnKey(),
                     .on_shown = finds ? ui::OnShown(shown) : ui::OnShown()});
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
    const ui::Place at = page.viewer_help_box;
    const ui::OpenBox box(at.column, at.row, page.viewer_help_width, page.viewer_help_height, " File View Help ", "",
                          ui::normal_attr);
    if (!box.opened()) return;
    put_help_lines(at, help_lines);
    if (const char* find_help = view_mode().viewer_find_help; find_help != nullptr)
        put_help_lines(at, {{HelpLine{first_note_row - 1, nullptr, find_help}}});
    uint16_t row = first_note_row;
    for (const char* note : view_mode().viewer_notes) put_help_lines(at, {{HelpLine{row++, nullptr, note}}});
    ui::get_key();
}

}  // namespace vantro::browse
