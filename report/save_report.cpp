// The "Save Report To File" command: the dialogue on rows 14 to 17, then the report written
// with its progress on row 17, and what stopped it if anything did.
#include "report/save_report.h"

#include <cstring>
#include <utility>

#include "platform/platform.h"
#include "report/report_body.h"
#include "report/report_mode.h"
#include "scan/file_list.h"
#include "scan/scan_command.h"
#include "ui/box.h"
#include "ui/colours.h"
#include "ui/frame.h"
#include "ui/layout.h"
#include "ui/prompt.h"
#include "ui/screen.h"
#include "ui/screen_layers.h"
#include "ui/text.h"

namespace vantro::report {

namespace pf = vantro::platform;

char report_path[80] = {};

namespace {

// The dialogue's rows and columns, where the layout puts it: the name after its question, the
// progress after "Writing report for directory: ".
int dialogue_column() { return ui::layout().dialogue.column; }
int name_column() { return dialogue_column() + 31; }
constexpr uint16_t name_length = 48;
int details_row() { return ui::layout().dialogue.row; }
int name_row() { return details_row() + 1; }
int question_row() { return details_row() + 2; }
int writing_row() { return details_row() + 3; }
int progress_column() { return dialogue_column() + 30; }
int done_column() { return dialogue_column() + 35; }

void say(int column, int row, const char* text) {
    ui::put_text(column, row, text, ui::normal_attr);
}

// The prompt at the dialogue's column of `row`, the cursor just after it.
void prompt(int row, const char* text) {
    say(dialogue_column(), row, text);
    pf::console_goto(dialogue_column() + static_cast<int>(std::strlen(text)), row);
}

// N or Y, echoed where the cursor stands.
uint8_t ask_yes_no() {
    const uint8_t answer = ui::choose_key("NY");
    pf::console_put_char(static_cast<char>(answer));
    return answer;
}

void clear_dialogue(int last_row) {
    ui::clear_region(dialogue_column(), details_row(), dialogue_column() + 72, last_row, ui::normal_attr);
}

void show_progress(int32_t number) {
    char text[8];
    ui::format_text(text, sizeof text, "%d", number);
    say(progress_column(), writing_row(), text);
}

void wait_then_redraw(const scan::ScanResult& result) {
    ui::get_key();
    ui::draw_frame();
    scan::show_summary(result);
}

// The file is open and the dialogue done: write it all, or say what stopped it.
void write_report_file(const scan::ScanResult& result, pf::DosFilePtr file, bool details) {
    scan::FileTableGuard table;
    ReportOutcome outcome = write_report_body(file.get(), result, details, scan::Figures::sizes, show_progress);
    // The last buffered bytes reach the disk only at the close, so a full disk may first show
    // there; a report that did not reach the disk whole is never called "Done.".
    if (outcome == ReportOutcome::written && pf::dos_close(file.release()) != 0)
        outcome = ReportOutcome::out_of_disk;

    if (outcome != ReportOutcome::written) {
        ui::message_box(ui::layout().message_box.column, ui::layout().message_box.row, 26, "", "",
                        outcome == ReportOutcome::out_of_memory ? ui::out_of_memory_text : ui::out_of_disk_text);
        // The box has had its key: now the release, then the clearing.
        file.reset();
        scan::free_file_table();
        clear_dialogue(details_row() + 6);
        return;
    }
    say(done_column(), writing_row(), "Done.");
    pf::console_goto(done_column() + 5, writing_row());
    scan::free_file_table();
    wait_then_redraw(result);
}

}  // namespace

bool file_exists(const char* name) { return pf::DosFilePtr(report_mode().open_to_read(name)) != nullptr; }

void write_report(const scan::ScanResult& result) {
    // The questions and answers as they came, carried over to a page laid out anew.
    const ui::KeptArea dialogue(dialogue_column(), details_row(), writing_row() - details_row() + 1);
    prompt(details_row(), "Include each file's name, size, date & time? (Y/N) ");
    const bool details = ask_yes_no() == 'Y';

    prompt(name_row(), "Enter file name (ESC: Cancel): ");
    const ReportMode& mode = report_mode();
    ui::copy_text(report_path, mode.default_name);
    if (ui::edit_line(report_path, "", name_length, 0) < 0) {
        prompt(question_row(), "Operation canceled.");
        ui::get_key();
        clear_dialogue(question_row());
        return;
    }
    mode.show_name(name_column(), name_row(), report_path);

    if (file_exists(report_path)) {
        ui::beep();
        prompt(question_row(), "File already exists. Overwrite? (Y/N) ");
        if (ask_yes_no() == 'N') {
            clear_dialogue(writing_row());
            return;
        }
    }

    prompt(writing_row(), "Writing report for directory: ");
    pf::DosFilePtr file(mode.open_to_write(report_path));
    if (file == nullptr) {
        prompt(writing_row(), "Can't open file. Operation canceled.");
        wait_then_redraw(result);
        return;
    }
    write_report_file(result, std::move(file), details);
}

void reset_report_state() { report_path[0] = '\0'; }

}  // namespace vantro::report
