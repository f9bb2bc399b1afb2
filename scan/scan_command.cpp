// The scan command: the answer at the prompt, its check, the scan with its progress counter,
// the messages of its failures, and the summary line.
#include "scan/scan_command.h"

#include <cstring>

#include "platform/platform.h"
#include "scan/dir_scan.h"
#include "scan/dir_table.h"
#include "scan/scan_answer.h"
#include "scan/scan_lines.h"
#include "scan/scan_mode.h"
#include "ui/box.h"
#include "ui/colours.h"
#include "ui/frame.h"
#include "ui/layout.h"
#include "ui/prompt.h"
#include "ui/screen.h"
#include "ui/screen_layers.h"
#include "ui/text.h"

namespace vantro::scan {

namespace pf = vantro::platform;

namespace {

// The question, its field after it and the messages below it, where the layout puts the dialogue.
int prompt_column() { return ui::layout().dialogue.column; }
int message_row() { return ui::layout().dialogue.row + 1; }

// What the dialogue shows at the key it waits for, to draw again on a page laid out anew.
enum class Dialogue { question, refusal };

// The dialogue at that step, and the summary line of the last scan (not of the text in the
// field) beneath it.
void show_dialogue(ScanResult& result, const char* saved_spec, Dialogue step) {
    char answer[host_text_size];
    ui::copy_text(answer, result.scan_spec);
    ui::copy_text(result.scan_spec, saved_spec);
    const ui::Place summary = ui::layout().summary;
    ui::clear_region(summary.column, summary.row, ui::layout().last_text_column, summary.row, ui::normal_attr);
    show_summary(result);
    ui::copy_text(result.scan_spec, answer);
    ui::put_text(prompt_column(), prompt_row(), scan_mode().prompt_text, ui::normal_attr);
    if (step == Dialogue::question) return;
    scan_mode().put_answer(result.scan_spec);
    ui::put_text(prompt_column(), message_row(), scan_mode().invalid_text, ui::normal_attr);
}

// The previous scan's text and screen back.
int16_t keep_previous(ScanResult& result, const char* saved_spec) {
    ui::copy_text(result.scan_spec, saved_spec);
    ui::draw_frame();
    show_summary(result);
    return -1;
}

int16_t refuse_answer(ScanResult& result, const char* saved_spec) {
    const auto redraw = [&](const ui::Layout&) {
        show_dialogue(result, saved_spec, Dialogue::refusal);
        pf::console_goto(prompt_column() + static_cast<int>(std::strlen(dos_scan_mode.invalid_text)), message_row());
    };
    const ui::ScreenLayer layer(redraw);
    ui::put_text(prompt_column(), message_row(), scan_mode().invalid_text, ui::normal_attr);
    // After DOS mode's message, in both modes.
    pf::console_goto(prompt_column() + static_cast<int>(std::strlen(dos_scan_mode.invalid_text)), message_row());
    ui::beep();
    ui::get_message_key();
    return keep_previous(result, saved_spec);
}

void show_message(const char* message) {
    const ui::Place at = ui::layout().message_box;
    ui::message_box(at.column, at.row, 26, "", "", message);
}
void show_out_of_memory() { show_message(ui::out_of_memory_text); }
void show_too_many_open_files() { show_message(ui::too_many_open_files_text); }

}  // namespace

int16_t scan_command(ScanResult& result, bool from_command_line) {
    char* const scan_spec = result.scan_spec;
    char saved_spec[host_text_size];
    ui::copy_text(saved_spec, scan_spec);

    const ScanMode& mode = scan_mode();
    ui::put_text(prompt_column(), prompt_row(), mode.prompt_text, ui::normal_attr);
    pf::console_goto(field_column(), prompt_row());
    if (!from_command_line) {
        const auto redraw = [&](const ui::Layout&) { show_dialogue(result, saved_spec, Dialogue::question); };
        const ui::ScreenLayer layer(redraw);
        const int16_t edited = ui::edit_line(scan_spec, "", static_cast<uint16_t>(mode.longest_answer), 0,
                                             ui::mode_edit_rules(), &result.answers);
        if (edited < 0 && mode.esc_cancels) return keep_previous(result, saved_spec);
    }

    if (!normalise_scan_spec(scan_spec)) return refuse_answer(result, saved_spec);
    mode.put_answer(scan_spec);

    ScanStart start;
    if (!find_scan_start(scan_spec, start)) return refuse_answer(result, saved_spec);

    ui::put_text(prompt_column(), message_row(), "Scanning directory: ", ui::normal_attr);
    const WalkProgress progress{.progress_col = static_cast<int16_t>(prompt_column() + 20),
                                .progress_row = static_cast<int16_t>(message_row()),
                                .shown = true};
    switch (build_dir_table(result, start, progress)) {
    case ScanOutcome::no_table:
        show_out_of_memory();
        ui::draw_frame();
        show_summary(result);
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
    show_summary(result);
    return 0;
}

void show_summary(const ScanResult& result, Figures figures) {
    if (result.made()) scan_mode().show_summary(result, figures);
}

}  // namespace vantro::scan
