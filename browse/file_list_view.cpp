// The file list view: one directory's files, read afresh, in a box over the directory list.
#include "browse/file_list_view.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "browse/file_viewer.h"
#include "browse/view_mode.h"
#include "platform/platform.h"
#include "scan/dir_table.h"
#include "scan/file_list.h"
#include "scan/file_row.h"
#include "ui/box.h"
#include "ui/colours.h"
#include "ui/format.h"
#include "ui/host_text.h"
#include "ui/layout.h"
#include "ui/list_browser.h"
#include "ui/list_search.h"
#include "ui/screen.h"
#include "ui/screen_layers.h"
#include "ui/text.h"

namespace vantro::browse {

const char* view_dir_path = "";

namespace {

// The box's place and size, from the page's layout.
int box_column() { return ui::layout().file_box.column; }
int box_row() { return ui::layout().file_box.row; }
int box_width() { return ui::layout().file_box_width; }
int box_height() { return ui::layout().file_box_height; }
constexpr uint8_t memory_box_width = 26;
constexpr std::size_t max_title_chars = 38;
constexpr std::size_t max_pattern_title_chars = 41;
// The box's inner width: a wider row would cover its right side and the cells beyond it.
std::size_t file_row_chars() { return static_cast<std::size_t>(box_width() - 2); }

constexpr char footer_text[] = "ESC: Quit  ENTER: View File";
constexpr char find_footer_text[] = "ESC: Quit  ENTER: View File  /: Find";
// Linux mode: the row above the box, where the highlighted file's whole name shows, across the
// frame's inside.
int whole_name_row() { return ui::layout().whole_path_row; }
int whole_name_column() { return ui::layout().inner_column; }
int whole_name_width() { return ui::layout().last_text_column - ui::layout().inner_column + 1; }
constexpr char no_files_text[] = " No files in this directory ";

// The last `count` characters of `text`, or all of it when it is no longer.
const char* last_chars(const char* text, std::size_t count) {
    const std::size_t length = std::strlen(text);
    return length > count ? text + (length - count) : text;
}

void show_no_dos_files(const char* dir_path) {
    // Room for the longest DOS path and "*.*": the title keeps only its tail anyway.
    char pattern[scan::dos_text_size + 3];
    ui::copy_text(pattern, dir_path);
    ui::append_text(pattern, "*.*");
    ui::message_box(box_column(), box_row(), box_width(), last_chars(pattern, max_pattern_title_chars), "",
                    no_files_text, ui::file_box_place);
}

void show_no_host_files(const char* dir_path) {
    ui::host_message_box(box_column(), box_row(), box_width(), dir_path, no_files_text, ui::file_box_place);
}

void show_out_of_memory() {
    ui::message_box(box_column(), box_row(), memory_box_width, "", "", ui::out_of_memory_text, ui::file_box_place);
}

// ---- Linux mode's sorts ------------------------------------------------------------------------

// A sort's key (either case), the figure it orders by, larger first (none: by name), and what the
// list says of it, in that order and reversed.
struct FileOrder {
    int code;
    int64_t scan::FileEntry::*figure;
    const char* what;
    const char* first;
    const char* reversed;
};
constexpr FileOrder file_orders[] = {
    {'n', nullptr, "name", "A to Z", "Z to A"},  // the order listed
    {'s', &scan::FileEntry::size, "size", "largest first", "smallest first"},
    {'m', &scan::FileEntry::write_time, "date", "newest first", "oldest first"},
};
constexpr int marker_chars = 9;  // the list's "More" marker, at the left of the row the sort shows in

// One opening's sort: the order in force, shown at the right of the upper marker's row.
class FileSorts {
public:
    explicit FileSorts(const FileColumns& columns) : columns_(columns) {}

    void show() const {
        const int inner = columns_.width - 2;
        const int room = std::min(inner - marker_chars - 1, 40);
        if (room <= 0) return;
        const bool disk = figure() == &scan::FileEntry::disk_size;
        char label[64], cell[64];
        ui::format_text(label, sizeof label, "by %s, %s", disk ? "disk usage" : order_->what,
                        reversed_ ? order_->reversed : order_->first);
        ui::format_text(cell, sizeof cell, "%*.*s", room, room, label);
        ui::put_text(static_cast<uint16_t>(columns_.column + 1 + inner - room), static_cast<uint16_t>(box_row() + 1), cell,
                     ui::normal_attr);
    }

    // A sort key reorders the list, or reverses it when it is the order in force; the selection
    // stays on the same file.
    bool key(int code, ui::ListState& state) {
        const FileOrder* order = order_for(code);
        if (order == nullptr || scan::file_table == nullptr) return false;
        reversed_ = order == order_ && !reversed_;
        order_ = order;
        const int32_t count = std::min(state.count, scan::file_capacity);
        const scan::FileEntry* selected = count > 0 ? scan::file_table[state.selection] : nullptr;
        sort(count);
        scan::FileEntry* const* found = std::find(scan::file_table, scan::file_table + count, selected);
        state.selection = static_cast<int32_t>(found - scan::file_table);
        state.redraw = true;
        show();
        return true;
    }

private:
    // Sizes follow the figures shown: with disk usage, `s` orders by the disk space taken.
    int64_t scan::FileEntry::*figure() const {
        return order_->figure == &scan::FileEntry::size ? columns_.figure : order_->figure;
    }

    static const FileOrder* order_for(int code) {
        for (const FileOrder& order : file_orders) {
            if (code == order.code || code == order.code - 'a' + 'A') return &order;
        }
        return nullptr;
    }

    // One sort of the table's pointers; the records stay where they are.
    void sort(int32_t count) const {
        int64_t scan::FileEntry::*figure = this->figure();
        const bool reversed = reversed_;
        const auto before = [figure, reversed](const scan::FileEntry* left, const scan::FileEntry* right) {
            const int order =
                figure == nullptr ? scan::compare_file_names(*left, *right) : scan::compare_file_figures(*left, *right, figure);
            return reversed ? order > 0 : order < 0;
        };
        std::sort(scan::file_table, scan::file_table + count, before);
    }

    const FileColumns& columns_;  // the opening's, which outlives the list
    const FileOrder* order_ = &file_orders[0];
    bool reversed_ = false;
};

// The box and its list, until Esc. With the host's names the title is the folder's host path;
// with `sorts` (none in DOS mode) the list takes its keys, and with `finds` its `/` and shows its
// place. `measure` takes the columns again for a page laid out anew.
void browse_in_box(const FileColumns& columns, int32_t count, const ui::DrawRow& draw, bool host_title,
                   FileSorts* sorts, bool finds, const ui::Action<void()>& measure) {
    // The row above the box shows the highlighted file's whole name meanwhile.
    std::optional<ui::SavedRegion> name_row =
        host_title ? std::optional<ui::SavedRegion>(std::in_place, whole_name_column(), whole_name_row(), whole_name_width(), 1)
                   : std::nullopt;
    ui::OpenBox box(columns.column, box_row(), columns.width, box_height(),
                    host_title ? "" : last_chars(view_dir_path, max_title_chars), finds ? find_footer_text : footer_text,
                    ui::normal_attr);
    if (!box.opened()) return;
    const auto put_title = [&] {
        if (host_title) ui::put_host_title(columns.column, box_row(), columns.width, view_dir_path);
        if (sorts != nullptr) sorts->show();
    };
    const auto redraw = [&](const ui::Layout&) {
        measure();
        if (name_row) name_row->save_again(whole_name_column(), whole_name_row(), whole_name_width(), 1);
        if (box.open_again(columns.column, box_row(), columns.width, box_height())) put_title();
    };
    const ui::ScreenLayer layer(redraw);
    put_title();
    const auto view = [](int32_t item) { view_file(view_dir_path, item); };
    ui::ListSearch search(columns.column + 1, columns.column + columns.width - 2, {whole_name_column(), whole_name_row()},
                          whole_name_width());
    const auto name = [](int32_t item) {
        return scan::file_table != nullptr && item >= 0 && item < scan::file_capacity && scan::file_table[item] != nullptr
                   ? std::string_view(scan::file_table[item]->name)
                   : std::string_view();
    };
    const auto keys = [sorts, finds, &search, &name](int code, ui::ListState& state) {
        return (sorts != nullptr && sorts->key(code, state)) || (finds && search.key(code, state, name));
    };
    const auto shown = [&search](const ui::ShownList& list) { search.show_place(list, box_row() + 1); };
    const auto window = [&columns, &search] {
        search.place(columns.column + 1, columns.column + columns.width - 2, {whole_name_column(), whole_name_row()},
                     whole_name_width());
        return ui::ListWindow{static_cast<int16_t>(columns.column + 1), static_cast<int16_t>(box_row() + 1),
                              static_cast<int16_t>(box_height() - 2)};
    };
    const ui::ListWindow at = window();
    ui::browse_list({.column = at.column,
                     .marker_row = at.marker_row,
                     .height = at.height,
                     .count = count,
                     .highlight_attr = ui::highlight_attr,
                     .normal_attr = ui::normal_attr,
                     .draw_row = draw,
                     .on_enter = view,
                     .on_key = sorts != nullptr || finds ? ui::OnKey(keys) : ui::OnKey(),
                     .on_shown = finds ? ui::OnShown(shown) : ui::OnShown(),
                     .place = window});
}

// ---- Linux mode -------------------------------------------------------------------------------
// The host's names, escaped and cut with the marker; the size as wide as the widest; the date and
// time as "2023-05-25 15:54". The box keeps its right side and grows to the left, up to the
// frame, to give the names room.

int box_right() { return box_column() + box_width() - 1; }
int widest_inner() { return box_right() - 3; }  // a box from the frame's inside to its right side

int stamp_width(int64_t write_time) { return static_cast<int>(std::strlen(ui::format_write_time(write_time))); }

// One pass over the listed files. A date is as wide as its year, which is widest at the earliest
// or the latest time.
FileColumns file_columns(int32_t count, Figures figures) {
    FileColumns columns;
    if (figures == Figures::disk_usage) columns.figure = &scan::FileEntry::disk_size;
    uint32_t name = 1;
    int64_t largest = 0, earliest = 0, latest = 0;
    for (int32_t i = 0; i < count; ++i) {
        const scan::FileEntry& entry = *scan::file_table[i];
        name = std::max(name, ui::host_text_width(entry.name));
        largest = std::max(largest, entry.*columns.figure);
        earliest = i == 0 ? entry.write_time : std::min(earliest, entry.write_time);
        latest = i == 0 ? entry.write_time : std::max(latest, entry.write_time);
    }
    columns.size = ui::thousands_width(largest);
    columns.date = std::max(stamp_width(earliest), stamp_width(latest));
    const int others = 2 + columns.size + columns.date;
    const int wanted = static_cast<int>(std::min<uint32_t>(name, static_cast<uint32_t>(widest_inner()))) + others;
    const int inner = std::clamp(wanted, static_cast<int>(file_row_chars()), widest_inner());
    columns.name = std::max(1, inner - others);
    columns.width = inner + 2;
    columns.column = box_right() + 1 - columns.width;
    return columns;
}

void draw_host_file_row(const FileColumns& columns, int32_t item, int16_t column, int16_t row, uint8_t attr) {
    if (scan::file_table == nullptr || item < 0 || item >= scan::file_capacity || scan::file_table[item] == nullptr)
        return;
    const scan::FileEntry& entry = *scan::file_table[item];
    ui::put_host_text(column, row, entry.name, columns.name, ui::Cut::keep_start, attr);
    ui::NumberText size;
    char tail[sizeof size + 64];
    ui::format_text(tail, sizeof tail, " %*s %-*s", columns.size, ui::format_thousands(entry.*columns.figure, size),
                    columns.date, ui::format_write_time(entry.write_time));
    ui::put_text(static_cast<uint16_t>(column + columns.name), static_cast<uint16_t>(row), tail, attr);
    // The highlighted file's whole name, where its column cuts it, above the box.
    if (attr != ui::highlight_attr) return;
    const bool cut = ui::host_text_width(entry.name) > static_cast<uint32_t>(columns.name);
    ui::put_host_text(whole_name_column(), whole_name_row(), cut ? entry.name : "", whole_name_width(), ui::Cut::keep_start,
                      ui::normal_attr);
}

// ---- DOS mode ---------------------------------------------------------------------------------

FileColumns dos_file_columns(int32_t, Figures) {
    return {.column = box_column(), .width = box_width()};
}

void draw_dos_file_row(const FileColumns&, int32_t item, int16_t column, int16_t row, uint8_t attr) {
    draw_file_row(item, column, row, attr);
}

}  // namespace

const FileRows dos_file_rows{dos_file_columns, draw_dos_file_row, show_no_dos_files, false, false, false};
const FileRows host_file_rows{file_columns, draw_host_file_row, show_no_host_files, true, true, true};

void browse_listed_files(int32_t count, Figures figures) {
    const FileRows& rows = *view_mode().files;
    FileColumns columns = rows.measure(count, figures);
    const auto draw = [&](int32_t item, int16_t column, int16_t row, int16_t, uint8_t attr) {
        rows.draw(columns, item, column, row, attr);
    };
    const auto measure = [&] { columns = rows.measure(count, figures); };
    FileSorts sorts(columns);
    browse_in_box(columns, count, draw, rows.host_names, rows.sorts ? &sorts : nullptr, rows.finds, measure);
}

void view_files(const scan::ScanResult& result, int32_t directory_index, Figures figures) {
    if (!result.made() || directory_index < 0 || directory_index >= result.listed_count) return;
    view_files_of(result.listed_row(directory_index).name, figures);
}

void view_files_of(const char* dir_path, Figures figures) {
    view_dir_path = dir_path;

    bool out_of_memory = false;
    {
        const scan::FileTableGuard listing;
        int32_t count = 0;
        if (!scan::allocate_file_table() || scan::list_files(view_dir_path, count) < 0) {
            out_of_memory = true;
        } else if (count == 0) {
            view_mode().files->show_no_files(view_dir_path);
        } else {
            browse_listed_files(count, figures);
        }
    }
    // Once the records made are freed: the box itself needs room on the heap.
    if (out_of_memory) show_out_of_memory();
    // The nested browser showed the cursor; the directory list runs with it hidden.
    ui::show_cursor(0);
}

void draw_file_row(int32_t item, int16_t column, int16_t row, uint8_t attr) {
    if (scan::file_table == nullptr || item < 0 || item >= scan::file_capacity ||
        scan::file_table[item] == nullptr)
        return;
    // A size of a gigabyte or more is wider than its column; the row is cut at the box's side.
    char line[vantro::platform::max_page_columns + 1];
    scan::format_file_row(*scan::file_table[item], line, file_row_chars() + 1);
    ui::put_text(static_cast<uint16_t>(column), static_cast<uint16_t>(row), line, attr);
}

void reset_browse_state() { view_dir_path = ""; }

}  // namespace vantro::browse
