// The scan command's lines: the answer shown back and the summary line, in each mode's form.
#include "scan/scan_lines.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "ui/colours.h"
#include "ui/format.h"
#include "ui/host_text.h"
#include "ui/layout.h"
#include "ui/screen.h"
#include "ui/text.h"

namespace vantro::scan {

namespace pf = vantro::platform;

namespace {

int summary_column() { return ui::layout().summary.column; }
int summary_row() { return ui::layout().summary.row; }
// The frame's right side stands in the last column; nothing of ours goes past the one before.
int last_text_column() { return ui::layout().last_text_column; }

// put_text wraps onto the next row; a long text is cut so the frame stays whole.
void put_line(int column, int row, const char* text) {
    char line[pf::max_page_columns];
    ui::copy_text(line, text);
    const auto room = static_cast<std::size_t>(last_text_column() - column + 1);
    if (std::strlen(line) > room) line[room] = '\0';
    ui::put_text(column, row, line, ui::normal_attr);
}

}  // namespace

int prompt_row() { return ui::layout().dialogue.row; }
int field_column() { return ui::layout().dialogue.column + 23; }

void put_dos_answer(const char* text) {
    put_line(field_column(), prompt_row(), text);
    const std::size_t shown =
        std::min<std::size_t>(std::strlen(text), static_cast<std::size_t>(last_text_column() - field_column() + 1));
    const int after = field_column() + static_cast<int>(shown);
    if (after <= last_text_column())
        ui::clear_region(after, prompt_row(), last_text_column(), prompt_row(), ui::normal_attr);
}
void put_host_answer(const char* text) {
    ui::put_host_text(field_column(), prompt_row(), text, last_text_column() - field_column() + 1, ui::Cut::keep_end,
                      ui::normal_attr, ui::Unprintable::pictured);
}

// DOS mode has sizes alone.
void show_dos_summary(const ScanResult& result, Figures) {
    ui::NumberText bytes;
    ui::NumberText files;
    ui::format_thousands(result.total_bytes, bytes);
    ui::format_thousands(result.total_files, files);
    char line[80];
    ui::format_text(line, sizeof line, " %s  Dirs: %d  Files: %s  Bytes: %s.", result.scan_spec,
                    result.listed_count, files, bytes);
    put_line(summary_column(), summary_row(), line);
}

void show_host_summary(const ScanResult& result, Figures figures) {
    ui::NumberText dirs, unreadable, files, bytes;
    ui::format_thousands(result.listed_count, dirs);
    ui::format_thousands(result.listed_summary.unreadable, unreadable);
    ui::format_thousands(result.total_files, files);
    ui::format_thousands(total_bytes(result, figures), bytes);
    const char* unit = total_words(figures);
    char tail[4 * sizeof(ui::NumberText) + 56];
    if (result.listed_summary.unreadable > 0)
        ui::format_text(tail, sizeof tail, "  Dirs: %s (%s unreadable)  Files: %s  %s: %s.", dirs, unreadable, files, unit,
                        bytes);
    else
        ui::format_text(tail, sizeof tail, "  Dirs: %s  Files: %s  %s: %s.", dirs, files, unit, bytes);
    const int line = last_text_column() - summary_column() + 1;
    const int room = line - 1 - static_cast<int>(std::strlen(tail));
    if (room < 1) {
        // Numbers past any tree's: the line cut at the frame, as DOS mode cuts it.
        char whole[sizeof tail + 1] = " ";
        ui::append_text(whole, tail);
        put_line(summary_column(), summary_row(), whole);
        return;
    }
    const int path = static_cast<int>(std::min<uint32_t>(ui::host_text_width(result.scan_spec), static_cast<uint32_t>(room)));
    ui::put_text(summary_column(), summary_row(), " ", ui::normal_attr);
    ui::put_host_text(summary_column() + 1, summary_row(), result.scan_spec, path, ui::Cut::keep_end, ui::normal_attr);
    ui::put_text(summary_column() + 1 + path, summary_row(), tail, ui::normal_attr);
}

}  // namespace vantro::scan
