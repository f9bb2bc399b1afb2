// The file list view: one directory's files, read afresh, in a box over the directory list.
#include "browse/file_list_view.h"

#include <cstring>

#include "browse/file_viewer.h"
#include "scan/dir_table.h"
#include "scan/file_list.h"
#include "scan/file_row.h"
#include "ui/box.h"
#include "ui/colours.h"
#include "ui/list_browser.h"
#include "ui/screen.h"
#include "ui/text.h"

namespace vantro::browse {

char view_dir_path[80] = {};

namespace {

constexpr uint8_t box_column = 37;
constexpr uint8_t box_row = 6;
constexpr uint8_t box_width = 41;
constexpr uint8_t box_height = 18;
constexpr uint8_t memory_box_width = 26;
constexpr std::size_t max_title_chars = 38;
constexpr std::size_t max_pattern_title_chars = 41;
// The box's inner width: a wider row would cover its right side and the cells beyond it.
constexpr std::size_t file_row_chars = box_width - 2;

constexpr char footer_text[] = "ESC: Quit  ENTER: View File";
constexpr char no_files_text[] = " No files in this directory ";

// The last `count` characters of `text`, or all of it when it is no longer.
const char* last_chars(const char* text, std::size_t count) {
    const std::size_t length = std::strlen(text);
    return length > count ? text + (length - count) : text;
}

void show_no_files() {
    // Room for the longest path and "*.*": the title keeps only its tail anyway.
    char pattern[sizeof view_dir_path + 3];
    ui::copy_text(pattern, view_dir_path);
    ui::append_text(pattern, "*.*");
    ui::message_box(box_column, box_row, box_width, last_chars(pattern, max_pattern_title_chars), "",
                    no_files_text);
}

void show_out_of_memory() {
    ui::message_box(box_column, box_row, memory_box_width, "", "", ui::out_of_memory_text);
}

void browse_files(int32_t count) {
    const ui::OpenBox box(box_column, box_row, box_width, box_height,
                          last_chars(view_dir_path, max_title_chars), footer_text, ui::normal_attr);
    if (!box.opened()) return;
    const auto draw = [](int32_t item, int16_t column, int16_t row, int16_t, uint8_t attr) {
        draw_file_row(item, column, row, attr);
    };
    const auto view = [](int32_t item) { view_file(view_dir_path, item); };
    ui::browse_list({.column = box_column + 1,
                     .marker_row = box_row + 1,
                     .height = box_height - 2,
                     .count = count,
                     .highlight_attr = ui::highlight_attr,
                     .normal_attr = ui::normal_attr,
                     .draw_row = draw,
                     .on_enter = view});
}

}  // namespace

void view_files(int32_t directory_index) {
    if (scan::dir_table == nullptr || directory_index < 0 || directory_index >= scan::listed_count) return;
    ui::copy_text(view_dir_path, scan::dir_table[directory_index]->name);

    {
        const scan::FileTableGuard listing;
        int32_t count = 0;
        if (!scan::allocate_file_table() || scan::list_files(view_dir_path, count) < 0) {
            show_out_of_memory();
        } else if (count == 0) {
            show_no_files();
        } else {
            browse_files(count);
        }
    }
    // The nested browser showed the cursor; the directory list runs with it hidden.
    ui::show_cursor(0);
}

void draw_file_row(int32_t item, int16_t column, int16_t row, uint8_t attr) {
    if (scan::file_table == nullptr || item < 0 || item >= scan::file_capacity ||
        scan::file_table[item] == nullptr)
        return;
    // A size of a gigabyte or more is wider than its column; the row is cut at the box's side.
    char line[file_row_chars + 1];
    scan::format_file_row(*scan::file_table[item], line, sizeof line);
    ui::put_text(static_cast<uint16_t>(column), static_cast<uint16_t>(row), line, attr);
}

void reset_browse_state() { view_dir_path[0] = '\0'; }

}  // namespace vantro::browse
