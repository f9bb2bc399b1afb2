// The directory list view: header, rows and key footer around the list browser.
#include "browse/dir_list_view.h"

#include <cstring>

#include "browse/file_list_view.h"
#include "scan/dir_table.h"
#include "ui/colours.h"
#include "ui/format.h"
#include "ui/list_browser.h"
#include "ui/screen.h"
#include "ui/text.h"

namespace vantro::browse {

namespace {

constexpr int16_t list_column = 2;
constexpr int16_t header_row = 6;
constexpr int16_t marker_row = 7;
constexpr int16_t list_height = 18;
constexpr uint8_t last_list_row = 24;
// Rows and header stop at column 79, so the frame's right side and the next row stay whole.
constexpr uint8_t last_text_column = 79;
constexpr std::size_t max_row_chars = last_text_column - list_column + 1;

constexpr char footer_text[] =
    " ESC: Quit  \x19 \x18 PGUP PGDN HOME END: Scan List  ENTER: View File List ";

// A byte total of a gigabyte or more is wider than its column and widens its row; every row is
// padded to the widest one of the current view so a scroll leaves no tail of a wider row behind.
std::size_t widest_dir_row() {
    std::size_t widest = 0;
    for (int16_t i = 0; i < scan::listed_count; ++i) {
        ui::NumberText bytes;
        const std::size_t length = std::strlen(ui::format_thousands(scan::dir_table[i]->bytes, bytes));
        const std::size_t row = scan::name_width + 7 + (length > 11 ? length : 11);
        if (row > widest) widest = row;
    }
    return widest;
}

}  // namespace

void draw_dir_row(std::size_t row_width, int16_t item, int16_t column, int16_t row, uint8_t attr) {
    if (scan::dir_table == nullptr || item < 0 || item >= scan::listed_count) return;
    const scan::DirEntry& entry = *scan::dir_table[item];
    ui::NumberText bytes;
    ui::format_thousands(entry.bytes, bytes);
    char line[max_row_chars + 1];
    ui::format_text(line, sizeof line, " %-*s%5d %11s", static_cast<int>(scan::name_width),
                    entry.name, entry.files, bytes);
    const std::size_t width = row_width < max_row_chars ? row_width : max_row_chars;
    if (const std::size_t length = std::strlen(line); length < width) {
        std::memset(line + length, ' ', width - length);
        line[width] = '\0';
    }
    ui::put_text(static_cast<uint16_t>(column), static_cast<uint16_t>(row), line, attr);
}

void view_directories() {
    ui::show_cursor(0);

    char header[max_row_chars + 1];
    ui::format_text(header, sizeof header, " %-*s Files     Size", static_cast<int>(scan::name_width),
                    "Dir Name");
    ui::put_text(list_column, header_row, header, ui::normal_attr);
    ui::put_text(6, 25, footer_text, ui::normal_attr);
    ui::clear_region(list_column, marker_row, last_text_column, last_list_row, ui::normal_attr);

    const std::size_t row_width = widest_dir_row();
    const auto draw = [row_width](int16_t item, int16_t column, int16_t row, int16_t, uint8_t attr) {
        draw_dir_row(row_width, item, column, row, attr);
    };
    ui::browse_list({.column = list_column,
                     .marker_row = marker_row,
                     .height = list_height,
                     .count = scan::listed_count,
                     .highlight_attr = ui::highlight_attr,
                     .normal_attr = ui::normal_attr,
                     .draw_row = draw,
                     .on_enter = view_files});

    // The frame's bottom line comes back over the footer.
    char rule[75];
    ui::put_text(5, 25, ui::fill_text(rule, '\xC4', 74), ui::normal_attr);
    ui::clear_region(list_column, header_row, last_text_column, last_list_row, ui::normal_attr);
}

}  // namespace vantro::browse
