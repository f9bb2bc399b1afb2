// The scan command: the answer at the prompt, its normalisation and check, the walk, the
// wildcard filter, the sort and the summary line.
#include "scan/scan_command.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "app/app_state.h"
#include "app/frame.h"
#include "browse/dir_view.h"
#include "platform/platform.h"
#include "scan/dir_table.h"
#include "ui/box.h"
#include "ui/format.h"
#include "ui/prompt.h"
#include "ui/screen.h"
#include "ui/text.h"

namespace vantro::scan {

namespace pf = vantro::platform;

namespace {

constexpr uint16_t prompt_row = 14;
constexpr uint16_t message_row = 15;
constexpr uint16_t field_column = 26;
constexpr uint16_t max_answer = 48;
constexpr uint16_t summary_column = 4;
constexpr uint16_t summary_row = 4;
// The frame's right side stands in column 80; nothing of ours goes past column 79.
constexpr uint16_t last_text_column = 79;

constexpr char invalid_text[] = "Invalid drive and/or directory, or drive is empty.";

// The current drive's letter and colon.
void current_drive(char (&drive)[3]) {
    char current[80];
    pf::dos_get_current_dir(current);
    drive[0] = current[0];
    drive[1] = current[1];
    drive[2] = '\0';
}

bool names_drive(const char* text) { return text[0] != '\0' && text[1] == ':'; }

// put_text wraps onto the next row; a long text is cut so the frame stays whole.
void put_line(uint16_t column, uint16_t row, const char* text) {
    char line[80];
    ui::copy_text(line, text);
    const std::size_t room = last_text_column - column + 1;
    if (std::strlen(line) > room) line[room] = '\0';
    ui::put_text(column, row, line, app::normal_attr);
}

// DOS finds at least one directory or normal file there (a root without any counts as empty).
bool start_is_searchable(const char* start) {
    char pattern[80];
    if (!ui::copy_text(pattern, start) || !ui::append_text(pattern, "*.*")) return false;
    pf::FindRecord found;
    return pf::dos_find_first(pattern, pf::dos_attr::directory, found) == 0;
}

int16_t refuse_answer(const char* saved_spec) {
    ui::put_text(3, message_row, invalid_text, app::normal_attr);
    pf::console_goto(53, message_row);
    ui::beep();
    ui::get_key();
    ui::copy_text(scan_spec, saved_spec);
    app::draw_frame();
    show_summary();
    return -1;
}

void show_out_of_memory() { ui::message_box(37, 16, 26, "", "", ui::out_of_memory_text); }

// Keeps the rows that match scan_spec at the front, in walk order, and totals only those.
void filter_rows() {
    total_files = 0;
    total_bytes = 0;
    const auto length = static_cast<int16_t>(std::strlen(scan_spec));
    int16_t kept = 0;
    for (int16_t i = 0; i < dir_count; ++i) {
        if (match_pattern(scan_spec, dir_table[i]->name, length) != 0) continue;
        total_bytes = add_wrapping(total_bytes, dir_table[i]->bytes);
        total_files = static_cast<uint16_t>(total_files + dir_table[i]->files);
        std::swap(dir_table[i], dir_table[kept]);
        ++kept;
    }
    listed_count = kept;
}

}  // namespace

char* complete_path(char* buffer) {
    if (names_drive(buffer)) return buffer;
    const std::size_t length = std::strlen(buffer);
    if (length + 2 >= sizeof scan_spec) return nullptr;
    char drive[3];
    current_drive(drive);
    std::memmove(buffer + 2, buffer, length + 1);
    buffer[0] = drive[0];
    buffer[1] = drive[1];
    return buffer;
}

bool normalise_scan_spec(char* answer) {
    ui::upper_text(answer);
    if (answer[0] == '*') answer[0] = '\0';
    if (answer[0] == '\0') {
        char drive[3];
        current_drive(drive);
        ui::copy_text(answer, sizeof scan_spec, drive);
    }
    // A first character that is neither a backslash nor followed by a colon is a drive letter.
    if (answer[0] != '\\' && answer[1] != ':') {
        answer[1] = ':';
        answer[2] = '\0';
    }
    const std::size_t length = std::strlen(answer);
    if (answer[length - 1] != '\\' && !ui::append_text(answer, sizeof scan_spec, "\\")) return false;
    return complete_path(answer) != nullptr;
}

bool make_start_path(const char* answer, char* start, bool& filter) {
    ui::copy_text(start, sizeof scan_spec, answer);
    char* wildcard = std::strpbrk(start, "*?");
    filter = wildcard != nullptr;
    if (wildcard == nullptr) return true;
    *wildcard = '\0';
    if (char* last = std::strrchr(start, '\\'); last != nullptr) {
        last[1] = '\0';
        return true;
    }
    // D:A* searches from drive D's current directory; a text with no drive left has no start.
    if (!names_drive(start)) return false;
    start[2] = '\0';
    return true;
}

int16_t scan_command() {
    char saved_spec[80];
    ui::copy_text(saved_spec, scan_spec);

    ui::put_text(3, prompt_row, "Enter drive:\\dir(opt): ", app::normal_attr);
    pf::console_goto(field_column, prompt_row);
    if (app::pending_scan == 0) {
        // Esc keeps the edited text and scans it all the same.
        ui::edit_line(scan_spec, "", max_answer, 0);
    } else {
        app::pending_scan = 0;
    }

    if (!normalise_scan_spec(scan_spec)) return refuse_answer(saved_spec);
    put_line(field_column, prompt_row, scan_spec);

    char start[80];
    bool filter = false;
    if (!make_start_path(scan_spec, start, filter) || !start_is_searchable(start))
        return refuse_answer(saved_spec);

    ui::put_text(3, message_row, "Scanning directory: ", app::normal_attr);
    progress_col = 23;
    progress_row = message_row;

    free_dir_table();
    dir_table = static_cast<DirEntry**>(pf::heap_alloc_zeroed(dir_table_slots, sizeof(DirEntry*)));
    if (dir_table == nullptr) {
        show_out_of_memory();
        app::draw_frame();
        show_summary();
        return -1;
    }

    total_files = 0;
    total_bytes = 0;
    if (walk_directory(start, dir_count, dir_table, dir_table_slots, name_width) < 0) {
        show_out_of_memory();
        // Every touched slot is counted so the next scan frees it; the rows themselves are
        // unsorted and partly counted, so none of them is listed or totalled.
        ++dir_count;
        listed_count = 0;
        total_files = 0;
        total_bytes = 0;
        app::draw_frame();
        return -1;
    }

    ++dir_count;
    listed_count = dir_count;
    app::draw_frame();
    if (filter) filter_rows();
    std::qsort(dir_table, static_cast<std::size_t>(listed_count), sizeof(DirEntry*), compare_dir_names);
    show_summary();
    browse::view_directories();
    return 0;
}

void show_summary() {
    if (dir_count < 0) return;
    ui::NumberText bytes;
    ui::NumberText files;
    ui::format_thousands(total_bytes, bytes);
    ui::format_thousands(static_cast<int32_t>(total_files), files);
    char line[80];
    ui::format_text(line, sizeof line, " %s  Dirs: %d  Files: %s  Bytes: %s.", scan_spec,
                    listed_count, files, bytes);
    put_line(summary_column, summary_row, line);
}

int16_t match_pattern(const char* pattern, const char* path, int16_t count) {
    for (int16_t i = 0; i < count && pattern[i] != '\0'; ++i) {
        if (pattern[i] == '*') return 0;
        if (path[i] == '\0') return 1;
        if (pattern[i] != '?' && pattern[i] != path[i]) return 1;
    }
    return 0;
}

int compare_dir_names(const void* a, const void* b) {
    const DirEntry* left = *static_cast<DirEntry* const*>(a);
    const DirEntry* right = *static_cast<DirEntry* const*>(b);
    // strcmp compares as unsigned char: backslash (92) after the capitals, before the underscore.
    return std::strcmp(left->name, right->name);
}

}  // namespace vantro::scan
