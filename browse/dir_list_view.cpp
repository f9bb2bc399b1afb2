// The directory list view: header, rows and key footer around the list browser.
#include "browse/dir_list_view.h"

#include <algorithm>
#include <cstring>

#include "browse/file_list_view.h"
#include "browse/view_mode.h"
#include "platform/platform.h"
#include "scan/dir_table.h"
#include "ui/colours.h"
#include "ui/format.h"
#include "ui/frame.h"
#include "ui/host_text.h"
#include "ui/layout.h"
#include "ui/list_browser.h"
#include "ui/screen.h"
#include "ui/text.h"

namespace vantro::browse {

namespace {

// The list's places, from the page's layout: the header, then the rows between the markers
// down to the last text row.
int list_column() { return ui::layout().inner_column; }
int header_row() { return ui::layout().dir_header_row; }
int marker_row() { return ui::layout().dir_marker_row; }
int list_height() { return ui::layout().dir_list_height; }
int last_list_row() { return ui::layout().last_text_row; }
// Rows and header stop at the last text column, so the frame's right side and the next row stay
// whole.
int last_text_column() { return ui::layout().last_text_column; }
std::size_t row_chars() { return static_cast<std::size_t>(last_text_column() - list_column() + 1); }
// What a row holds at most, on the widest page.
constexpr std::size_t max_row_chars = vantro::platform::max_page_columns - 2;

constexpr char footer_text[] =
    " ESC: Quit  \x19 \x18 PGUP PGDN HOME END: Scan List  ENTER: View File List ";

// Where the path column stops leaving the numbers room: name_width + 18 reaches the last text
// column.
std::size_t widest_path_column() { return row_chars() - 18; }
constexpr char cut_mark[] = "...";
constexpr std::size_t cut_mark_chars = sizeof cut_mark - 1;

// The path column the longest paths allow. A byte total of a gigabyte or more is wider than its
// column and widens its row; every row is padded to the widest one of the current view, so a
// scroll leaves no tail of a wider row behind.
DirColumns dir_columns(const scan::ScanResult& result) {
    std::size_t bytes_width = 11;
    for (int32_t i = 0; i < result.listed_count; ++i)
        if (const auto width = static_cast<std::size_t>(ui::thousands_width(result.listed_row(i).bytes)); width > bytes_width)
            bytes_width = width;
    DirColumns columns{.path = result.name_width};
    // Past the widest column the path is cut instead of the numbers, a wide total included.
    if (columns.path > widest_path_column()) columns.path = widest_path_column() - (bytes_width - 11);
    columns.row = columns.path + 7 + bytes_width;
    return columns;
}

// The path as the column shows it: whole, or its end behind "..." when it is wider.
const char* shown_path(const char* path, std::size_t width, char (&buffer)[max_row_chars + 1]) {
    const std::size_t length = std::strlen(path);
    if (length <= width) return path;
    ui::copy_text(buffer, cut_mark);
    ui::append_text(buffer, path + length - (width - cut_mark_chars));
    return buffer;
}

// A path wider than its column shows its end.
void draw_dos_row(const scan::ScanResult& result, const DirColumns& columns, int32_t item, int16_t column, int16_t row,
                  uint8_t attr) {
    if (!result.made() || item < 0 || item >= result.listed_count) return;
    const scan::DirEntry& entry = result.listed_row(item);
    ui::NumberText bytes;
    ui::format_thousands(entry.bytes, bytes);
    char path[max_row_chars + 1];
    char line[max_row_chars + 1];
    ui::format_text(line, row_chars() + 1, " %-*s%5lld %11s", static_cast<int>(columns.path),
                    shown_path(entry.name, columns.path, path), static_cast<long long>(entry.files), bytes);
    const std::size_t width = columns.row < row_chars() ? columns.row : row_chars();
    if (const std::size_t length = std::strlen(line); length < width) {
        std::memset(line + length, ' ', width - length);
        line[width] = '\0';
    }
    ui::put_text(static_cast<uint16_t>(column), static_cast<uint16_t>(row), line, attr);
}

void put_dos_header(const DirColumns& columns) {
    char header[max_row_chars + 1];
    ui::format_text(header, row_chars() + 1, " %-*s Files     Size", static_cast<int>(columns.path), "Dir Name");
    ui::put_text(list_column(), header_row(), header, ui::normal_attr);
}

// ---- Linux mode -------------------------------------------------------------------------------
// The host's paths, escaped, in a column as wide as the widest needs up to what leaves the
// numbers room (cut from the left past it), a marker column for a folder that could not be read,
// and the numbers as wide as their widest, never cut. The widths come from the scan's summary
// of its rows, so that opening a list of a million rows costs what opening one of a hundred does.

int whole_path_row() { return ui::layout().whole_path_row; }
constexpr int files_heading = 5;  // "Files"
constexpr int bytes_heading = 4;  // "Size"
constexpr int narrowest_path = 8; // "Dir Name"

DirColumns host_columns(const scan::ScanResult& result) {
    const scan::ListedSummary& widest = result.listed_summary;
    DirColumns columns{.files = std::max(files_heading, ui::thousands_width(widest.most_files)),
                       .bytes = std::max(bytes_heading, ui::thousands_width(widest.most_bytes))};
    // At least 23 columns are left, even beside the largest numbers there are.
    const int room = static_cast<int>(row_chars()) - 3 - columns.files - columns.bytes;
    const auto path = static_cast<int>(std::min<uint32_t>(widest.widest_path, static_cast<uint32_t>(row_chars())));
    columns.path = static_cast<std::size_t>(std::clamp(path, narrowest_path, room));
    return columns;
}

void put_host_header(const DirColumns& columns) {
    char header[max_row_chars + 1];
    ui::format_text(header, row_chars() + 1, " %-*s %*s %*s", static_cast<int>(columns.path), "Dir Name",
                    columns.files, "Files", columns.bytes, "Size");
    ui::put_text(list_column(), header_row(), header, ui::normal_attr);
}

// The highlighted row's whole path where its column cuts it, on the row between the summary and
// the header (its end, behind the marker, when even that row is too narrow); blank otherwise.
void show_whole_path(const scan::DirEntry& entry, const DirColumns& columns) {
    const bool cut = ui::host_text_width(entry.name) > columns.path;
    ui::put_host_text(list_column(), whole_path_row(), cut ? entry.name : "", static_cast<int>(row_chars()),
                      ui::Cut::keep_end, ui::normal_attr);
}

void draw_host_row(const scan::ScanResult& result, const DirColumns& columns, int32_t item, int16_t column, int16_t row,
                   uint8_t attr) {
    if (!result.made() || item < 0 || item >= result.listed_count) return;
    const scan::DirEntry& entry = result.listed_row(item);
    ui::put_text(static_cast<uint16_t>(column), static_cast<uint16_t>(row), " ", attr);
    const auto path = static_cast<int>(columns.path);
    ui::put_host_text(column + 1, row, entry.name, path, ui::Cut::keep_end, attr);
    ui::NumberText files, bytes;
    char tail[2 * sizeof(ui::NumberText) + 4];
    ui::format_text(tail, sizeof tail, "%c%*s %*s", entry.unreadable ? '!' : ' ', columns.files,
                    ui::format_thousands(entry.files, files), columns.bytes, ui::format_thousands(entry.bytes, bytes));
    ui::put_text(static_cast<uint16_t>(column + 1 + path), static_cast<uint16_t>(row), tail, attr);
    if (attr == ui::highlight_attr) show_whole_path(entry, columns);
}

}  // namespace

const DirRows dos_dir_rows{dir_columns, put_dos_header, draw_dos_row, &ui::Layout::dir_header_row};
const DirRows host_dir_rows{host_columns, put_host_header, draw_host_row, &ui::Layout::whole_path_row};

void view_directories(const scan::ScanResult& result) {
    ui::show_cursor(0);
    const DirRows& rows = *view_mode().dirs;
    const DirColumns columns = rows.measure(result);
    rows.put_header(columns);
    const auto draw = [&](int32_t item, int16_t column, int16_t row, int16_t, uint8_t attr) {
        rows.draw(result, columns, item, column, row, attr);
    };
    const auto view = [&result](int32_t item) { view_files(result, item); };
    ui::show_frame_footer(footer_text);
    ui::clear_region(list_column(), marker_row(), last_text_column(), last_list_row(), ui::normal_attr);
    ui::browse_list({.column = static_cast<int16_t>(list_column()),
                     .marker_row = static_cast<int16_t>(marker_row()),
                     .height = static_cast<int16_t>(list_height()),
                     .count = result.listed_count,
                     .highlight_attr = ui::highlight_attr,
                     .normal_attr = ui::normal_attr,
                     .draw_row = draw,
                     .on_enter = view});
    ui::show_frame_footer("");
    // The list's rows blank again, and what a mode shows above them.
    ui::clear_region(list_column(), ui::layout().*rows.first_blanked, last_text_column(), last_list_row(), ui::normal_attr);
}

}  // namespace vantro::browse
