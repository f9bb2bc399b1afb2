// The file viewer: an index of line starts built in one pass, then each shown line read afresh
// from the open file, so the text itself is never held in memory.
#include "browse/file_viewer.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>

#include "platform/platform.h"
#include "scan/file_list.h"
#include "ui/border.h"
#include "ui/box.h"
#include "ui/colours.h"
#include "ui/host_text.h"
#include "ui/list_browser.h"
#include "browse/view_mode.h"
#include "ui/screen.h"
#include "ui/text.h"

namespace vantro::browse {

namespace pf = vantro::platform;

namespace {

constexpr uint8_t message_column = 37;
constexpr uint8_t message_row = 6;
constexpr uint8_t message_width = 41;
constexpr int16_t shown_chars = 78;
constexpr uint16_t reading_column = 62;
constexpr uint16_t reading_row = 2;

constexpr char reading_text[] = " Reading file ";
constexpr char cant_open_text[] = " Can't open file ";
constexpr char footer_text[] = "ESC: Quit  F1: Help";

void put_footer(const char* footer) {
    ui::draw_bottom_edge(1, pf::screen_rows, pf::screen_columns, ui::normal_attr);
    ui::put_centred(1, pf::screen_rows, pf::screen_columns, footer, ui::normal_attr);
}

void blank_reading_text() {
    char blanks[sizeof reading_text];
    ui::put_text(reading_column, reading_row, ui::fill_text(blanks, ' ', sizeof reading_text - 1),
                 ui::normal_attr);
}

struct HelpLine {
    uint16_t row;
    const char* key;  // null: the text fills the whole line
    const char* text;
};

constexpr HelpLine help_lines[] = {
    {8, "ESC", "Quit File Viewer"},
    {9, "\x19", "Down 1 line"},
    {10, "PgDn", "Down 21 lines"},
    {11, "\x18", "Up 1 line"},
    {12, "PgUp", "Up 21 lines"},
    {13, "Home", "First 21 lines of file"},
    {14, "End", "Last 21 lines of file"},
    {15, "\x1B", "Left 8 columns"},
    {16, "\x1A", "Right 8 columns"},
    {17, "Ctrl \x1B", "First column"},
    {18, "Ctrl Home", "First 21 lines, first column"},
};

// What the help says of lines, by mode.
constexpr HelpLine dos_notes[] = {
    {20, nullptr, "Lines longer than 255 characters wrap"},
    {21, nullptr, "to next line.  Only first 16,000 lines"},
    {22, nullptr, "can be viewed."},
};
constexpr HelpLine host_notes[] = {
    {20, nullptr, "Lines longer than 255 columns wrap to"},
    {21, nullptr, "the next line.  Every line of the file"},
    {22, nullptr, "can be viewed."},
};

void put_help_lines(std::span<const HelpLine> lines) {
    for (const HelpLine& help : lines) {
        char line[48];
        if (help.key != nullptr)
            ui::format_text(line, sizeof line, "%-11s%s", help.key, help.text);
        else
            ui::copy_text(line, help.text);
        ui::put_text(39, help.row, line, ui::normal_attr);
    }
}

// A file cut short since it was indexed offers only the lines that start within it now (a line
// feed at its new end leaves the empty line after it, as the indexing would); the footer's tail
// goes once the index no longer holds the 16,000 lines it speaks of. Lines a file gained are not
// indexed.
struct DosReach {
    ShownFile& shown;

    int32_t operator()(int32_t) const {
        const int64_t size = pf::dos_file_size(shown.stream);
        if (size < 0) return shown.line_count;
        const int64_t* starts = shown.line_offsets;
        const auto within = static_cast<int32_t>(std::upper_bound(starts, starts + shown.line_count, size) - starts);
        if (within == shown.line_count) return within;
        if (shown.line_count == max_view_lines) put_footer(footer_text);
        shown.line_count = within;
        return within;
    }
};

// ---- Linux mode -------------------------------------------------------------------------------
// The file opened by its host path and read as UTF-8, each line indexed only once the browser
// needs it; a line wraps at 255 columns.

// An index that shows " Reading file " while it reads far ahead (End), and says once that it
// could not grow.
struct HostReach {
    LineIndex& index;
    const char* path;
    bool told = false;

    int32_t operator()(int32_t wanted) {
        const bool far = !index.complete() && wanted - index.count() > shown_chars * 100;
        if (far) ui::put_text(reading_column, reading_row, reading_text, ui::highlight_attr);
        const int32_t known = index.reach(wanted);
        if (far) blank_reading_text();
        if (index.out_of_memory() && !told) {
            told = true;
            ui::host_message_box(message_column, message_row, message_width, path, ui::out_of_memory_text);
        }
        return known;
    }
};

// `path` joined from the folder's and the file's own, in a heap block of its own size.
pf::HeapPtr<char> join_path(const char* dir_path, const char* name) {
    const std::size_t dir = std::strlen(dir_path);
    const std::size_t file = std::strlen(name);
    pf::HeapPtr<char> path(static_cast<char*>(pf::heap_alloc(dir + file + 1)));
    if (!path) return path;
    std::memcpy(path.get(), dir_path, dir);
    std::memcpy(path.get() + dir, name, file + 1);
    return path;
}

void view_host_file(const char* dir_path, const scan::FileEntry& entry) {
    const pf::HeapPtr<char> path = join_path(dir_path, entry.name);
    if (!path) {
        ui::message_box(message_column, message_row, message_width, "", "", ui::out_of_memory_text);
        return;
    }
    ui::put_text(reading_column, reading_row, reading_text, ui::highlight_attr);
    const pf::DosFilePtr file(pf::lfn_open(path.get(), "rb"));
    blank_reading_text();
    if (!file) {
        ui::host_message_box(message_column, message_row, message_width, path.get(), cant_open_text);
        return;
    }
    view_open_file(path.get(), file.get());
}

}  // namespace

int index_lines(pf::DosFile* file, int64_t* offsets) {
    offsets[0] = 0;
    int k = 1;
    while (!pf::dos_eof(file) && k < max_view_lines) {
        for (int read = 0; read < max_line_bytes; ++read) {
            const int c = pf::dos_getc(file);
            if (c < 0 || c == '\n') break;
        }
        offsets[k++] = pf::dos_tell(file);
    }
    return k;
}

void view_file(const char* dir_path, int32_t file_index) {
    if (scan::file_table == nullptr || file_index < 0 || file_index >= scan::file_capacity ||
        scan::file_table[file_index] == nullptr)
        return;
    const scan::FileEntry& entry = *scan::file_table[file_index];
    if (view_mode().host_viewer) {
        view_host_file(dir_path, entry);
        // The nested browser showed the cursor; the file list runs with it hidden.
        ui::show_cursor(0);
        return;
    }
    // A name cut to fit could name another file, so a name that does not fit is not opened.
    char full_name[80];
    const bool whole = ui::copy_text(full_name, dir_path) && ui::append_text(full_name, entry.name) &&
                       ui::append_text(full_name, entry.ext);

    const pf::HeapPtr<int64_t> offsets(
        static_cast<int64_t*>(pf::heap_alloc(max_view_lines * sizeof(int64_t))));
    if (!offsets) {
        ui::message_box(message_column, message_row, message_width, full_name, "", ui::out_of_memory_text);
        return;
    }

    ui::put_text(reading_column, reading_row, reading_text, ui::highlight_attr);
    const pf::DosFilePtr file(whole ? pf::dos_open(full_name, "rb") : nullptr);
    if (!file) {
        blank_reading_text();
        ui::message_box(message_column, message_row, message_width, full_name, "", cant_open_text);
        return;
    }
    const int k = index_lines(file.get(), offsets.get());
    blank_reading_text();

    // The entry stored when a read found the end of the file starts no line.
    const bool whole_file = pf::dos_eof(file.get());
    const int32_t count = whole_file ? k - 1 : k;
    char tail[24];
    ui::format_text(tail, sizeof tail, ". 1st %d lines.", max_view_lines);
    char footer[48];
    ui::format_text(footer, sizeof footer, "%s%s", footer_text, whole_file ? "" : tail);

    {
        ShownFile shown{offsets.get(), file.get(), count};
        const auto draw = [&shown](int32_t line, int16_t column, int16_t row, int16_t offset, uint8_t attr) {
            draw_text_line(shown, line, column, row, offset, attr);
        };
        DosReach reach{shown};
        const ui::OpenBox box(1, 1, pf::screen_columns, pf::screen_rows, full_name, footer, ui::normal_attr);
        if (box.opened()) {
            ui::browse_list({.column = 2,
                             .marker_row = 2,
                             .height = pf::screen_rows - 2,
                             .count = count,
                             .highlight_attr = ui::highlight_attr,
                             .normal_attr = ui::normal_attr,
                             .draw_row = draw,
                             .on_help = show_viewer_help,
                             .reach = reach});
        }
    }
    // The nested browser showed the cursor; the file list runs with it hidden.
    ui::show_cursor(0);
}

void draw_text_line(const ShownFile& shown, int32_t line, int16_t column, int16_t row, int16_t offset,
                    uint8_t attr) {
    if (offset < 0) offset = 0;
    if (offset > ui::max_offset) offset = ui::max_offset;
    char text[max_line_bytes + 1];
    const bool read = shown.stream != nullptr && line >= 0 && line < shown.line_count &&
                      pf::dos_seek(shown.stream, shown.line_offsets[line]) == 0 &&
                      pf::dos_gets(text, sizeof text, shown.stream) != nullptr;
    if (!read) text[0] = '\0';
    std::size_t length = std::strlen(text);
    if (length > 0 && text[length - 1] == '\n') {
        text[--length] = '\0';
        if (length > 0 && text[length - 1] == '\r') text[--length] = '\0';
    }

    // Blank to the window's width past the offset; a zero byte ends what is shown.
    const std::size_t width = static_cast<std::size_t>(shown_chars + offset);
    char padded[shown_chars + ui::max_offset + 1];
    if (length > width) length = width;
    std::memcpy(padded, text, length);
    std::memset(padded + length, ' ', width - length);
    padded[width] = '\0';
    ui::put_text(static_cast<uint16_t>(column), static_cast<uint16_t>(row), padded + offset, attr);
}

void show_viewer_help() {
    const ui::OpenBox box(37, 6, 43, 18, " File View Help ", "", ui::normal_attr);
    if (!box.opened()) return;
    put_help_lines(help_lines);
    put_help_lines(view_mode().host_viewer ? std::span<const HelpLine>(host_notes) : std::span<const HelpLine>(dos_notes));
    ui::get_key();
}

void view_open_file(const char* path, pf::DosFile* file) {
    LineIndex index(file);
    if (!index.start()) {
        ui::host_message_box(message_column, message_row, message_width, path, ui::out_of_memory_text);
        return;
    }
    HostReach reach{index, path};
    const ShownLines shown{index, file};
    const auto draw = [&shown](int32_t line, int16_t column, int16_t row, int16_t offset, uint8_t attr) {
        draw_host_line(shown, line, column, row, offset, attr);
    };
    const ui::OpenBox box(1, 1, pf::screen_columns, pf::screen_rows, "", footer_text, ui::normal_attr);
    if (!box.opened()) return;
    ui::put_host_title(1, 1, pf::screen_columns, path);
    ui::browse_list({.column = 2,
                     .marker_row = 2,
                     .height = pf::screen_rows - 2,
                     .count = index.count(),
                     .highlight_attr = ui::highlight_attr,
                     .normal_attr = ui::normal_attr,
                     .draw_row = draw,
                     .on_help = show_viewer_help,
                     .reach = reach});
}

void draw_host_line(const ShownLines& shown, int32_t line, int16_t column, int16_t row, int16_t offset,
                    uint8_t attr) {
    offset = std::clamp<int16_t>(offset, 0, ui::max_offset);
    char text[max_screen_line_bytes + 1];
    std::size_t length = 0;
    if (line >= 0 && line < shown.index.count()) {
        const int64_t begin = shown.index.begin(line);
        const auto wanted = static_cast<std::size_t>(shown.index.end(line) - begin);
        // A line ends at its only line feed, so one read takes it whole (or what is left of a
        // file cut short since).
        if (wanted <= max_screen_line_bytes && pf::dos_seek(shown.stream, begin) == 0 &&
            pf::dos_gets(text, static_cast<int>(wanted + 1), shown.stream) != nullptr)
            length = static_cast<std::size_t>(std::clamp<int64_t>(pf::dos_tell(shown.stream) - begin, 0,
                                                                  static_cast<int64_t>(wanted)));
    }
    std::string_view shown_text(text, length);
    if (shown_text.ends_with('\n')) shown_text.remove_suffix(1);
    if (shown_text.ends_with('\r')) shown_text.remove_suffix(1);
    ui::put_text_columns(column, row, shown_text, offset, shown_chars, attr);
}

}  // namespace vantro::browse
