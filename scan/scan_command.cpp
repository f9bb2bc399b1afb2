// The scan command: the answer at the prompt, its check, the scan with its progress counter,
// the messages of its failures, and the summary line.
#include "scan/scan_command.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "scan/dir_scan.h"
#include "scan/dir_table.h"
#include "scan/scan_answer.h"
#include "ui/box.h"
#include "ui/colours.h"
#include "ui/format.h"
#include "ui/frame.h"
#include "ui/host_text.h"
#include "ui/layout.h"
#include "ui/mode.h"
#include "ui/prompt.h"
#include "ui/screen.h"
#include "ui/text.h"

namespace vantro::scan {

namespace pf = vantro::platform;

namespace {

// The question, its field after it and the messages below it, where the layout puts the dialogue.
int prompt_column() { return ui::layout().dialogue.column; }
int prompt_row() { return ui::layout().dialogue.row; }
int message_row() { return ui::layout().dialogue.row + 1; }
int field_column() { return ui::layout().dialogue.column + 23; }
constexpr uint16_t max_answer = 48;
int summary_column() { return ui::layout().summary.column; }
int summary_row() { return ui::layout().summary.row; }
// The frame's right side stands in the last column; nothing of ours goes past the one before.
int last_text_column() { return ui::layout().last_text_column; }

constexpr char invalid_text[] = "Invalid drive and/or directory, or drive is empty.";
// Linux mode's, for a host path.
constexpr char prompt_text[] = "Enter drive:\\dir(opt): ";
constexpr char host_prompt_text[] = "Enter directory:       ";
constexpr char host_invalid_text[] = "No such directory, or it cannot be read.";

// put_text wraps onto the next row; a long text is cut so the frame stays whole.
void put_line(int column, int row, const char* text) {
    char line[pf::max_page_columns];
    ui::copy_text(line, text);
    const auto room = static_cast<std::size_t>(last_text_column() - column + 1);
    if (std::strlen(line) > room) line[room] = '\0';
    ui::put_text(column, row, line, ui::normal_attr);
}

// The normalised answer over the edited one, and blanks after it to the frame, so that no
// character of a longer edited text stays beside it. In Linux mode it shows as the editor shows
// it, its end when it is wider than the row.
void put_answer(const char* text) {
    if (ui::linux_mode()) {
        ui::put_host_text(field_column(), prompt_row(), text, last_text_column() - field_column() + 1, ui::Cut::keep_end,
                          ui::normal_attr, ui::Unprintable::pictured);
        return;
    }
    put_line(field_column(), prompt_row(), text);
    const std::size_t shown =
        std::min<std::size_t>(std::strlen(text), static_cast<std::size_t>(last_text_column() - field_column() + 1));
    const int after = field_column() + static_cast<int>(shown);
    if (after <= last_text_column())
        ui::clear_region(after, prompt_row(), last_text_column(), prompt_row(), ui::normal_attr);
}

int16_t refuse_answer(const char* saved_spec) {
    ui::put_text(prompt_column(), message_row(), ui::linux_mode() ? host_invalid_text : invalid_text, ui::normal_attr);
    // After DOS's message, in both modes.
    pf::console_goto(prompt_column() + static_cast<int>(sizeof invalid_text) - 1, message_row());
    ui::beep();
    ui::get_key();
    ui::copy_text(scan_spec, saved_spec);
    ui::draw_frame();
    show_summary();
    return -1;
}

void show_message(const char* message) {
    const ui::Place at = ui::layout().message_box;
    ui::message_box(at.column, at.row, 26, "", "", message);
}
void show_out_of_memory() { show_message(ui::out_of_memory_text); }
void show_too_many_open_files() { show_message(ui::too_many_open_files_text); }

// Linux mode's summary line: the numbers whole after the path, which takes what room is left.
void show_host_summary() {
    ui::NumberText dirs, unreadable, files, bytes;
    ui::format_thousands(listed_count, dirs);
    ui::format_thousands(listed_summary.unreadable, unreadable);
    ui::format_thousands(total_files, files);
    ui::format_thousands(total_bytes, bytes);
    char tail[4 * sizeof(ui::NumberText) + 48];
    if (listed_summary.unreadable > 0)
        ui::format_text(tail, sizeof tail, "  Dirs: %s (%s unreadable)  Files: %s  Bytes: %s.", dirs, unreadable, files, bytes);
    else
        ui::format_text(tail, sizeof tail, "  Dirs: %s  Files: %s  Bytes: %s.", dirs, files, bytes);
    const int line = last_text_column() - summary_column() + 1;
    const int room = line - 1 - static_cast<int>(std::strlen(tail));
    if (room < 1) {
        // Numbers past any tree's: the line cut at the frame, as DOS mode cuts it.
        char whole[sizeof tail + 1] = " ";
        ui::append_text(whole, tail);
        put_line(summary_column(), summary_row(), whole);
        return;
    }
    const int path = static_cast<int>(std::min<uint32_t>(ui::host_text_width(scan_spec), static_cast<uint32_t>(room)));
    ui::put_text(summary_column(), summary_row(), " ", ui::normal_attr);
    ui::put_host_text(summary_column() + 1, summary_row(), scan_spec, path, ui::Cut::keep_end, ui::normal_attr);
    ui::put_text(summary_column() + 1 + path, summary_row(), tail, ui::normal_attr);
}

}  // namespace

int16_t scan_command(bool from_command_line) {
    char saved_spec[host_text_size];
    ui::copy_text(saved_spec, scan_spec);

    const bool host = ui::linux_mode();
    ui::put_text(prompt_column(), prompt_row(), host ? host_prompt_text : prompt_text, ui::normal_attr);
    pf::console_goto(field_column(), prompt_row());
    // Esc keeps the edited text and scans it all the same. A host path may be as long as
    // scan_spec holds, where the row lets it.
    const auto longest = static_cast<uint16_t>(host ? path_text_capacity() - 1 : max_answer);
    if (!from_command_line) ui::edit_line(scan_spec, "", longest, 0);

    if (!normalise_scan_spec(scan_spec)) return refuse_answer(saved_spec);
    put_answer(scan_spec);

    ScanStart start;
    if (!find_scan_start(scan_spec, start)) return refuse_answer(saved_spec);

    ui::put_text(prompt_column(), message_row(), "Scanning directory: ", ui::normal_attr);
    progress_col = static_cast<int16_t>(prompt_column() + 20);
    progress_row = static_cast<int16_t>(message_row());

    switch (build_dir_table(start)) {
    case ScanOutcome::no_table:
        show_out_of_memory();
        ui::draw_frame();
        show_summary();
        return -1;
    case ScanOutcome::walk_failed:
        show_out_of_memory();
        ui::draw_frame();
        return -1;
    case ScanOutcome::too_few_descriptors:
        show_too_many_open_files();
        ui::draw_frame();
        return -1;
    case ScanOutcome::listed: break;
    }
    ui::draw_frame();
    show_summary();
    return 0;
}

void show_summary() {
    if (dir_count < 0) return;
    if (ui::linux_mode()) {
        show_host_summary();
        return;
    }
    ui::NumberText bytes;
    ui::NumberText files;
    ui::format_thousands(total_bytes, bytes);
    ui::format_thousands(total_files, files);
    char line[80];
    ui::format_text(line, sizeof line, " %s  Dirs: %d  Files: %s  Bytes: %s.", scan_spec,
                    listed_count, files, bytes);
    put_line(summary_column(), summary_row(), line);
}

}  // namespace vantro::scan
