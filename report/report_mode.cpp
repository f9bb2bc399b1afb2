// The report layer's part of each mode, and the one in force.
#include "report/report_mode.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "report/host_report_lines.h"
#include "report/report_lines.h"
#include "ui/colours.h"
#include "ui/host_text.h"
#include "ui/layout.h"
#include "ui/text.h"

namespace vantro::report {

namespace pf = vantro::platform;

namespace {

void show_dos_name(int column, int row, char* name) {
    ui::upper_text(name);
    pf::console_goto(column, row);
    pf::console_put_text(name);
}

// As typed, through the text cells: the bytes of a name may be any.
void show_host_name(int column, int row, char* name) {
    // The frame's right side stands in the last column; the name stops at the one before.
    const auto room = static_cast<uint32_t>(ui::layout().last_text_column - column + 1);
    const auto shown = static_cast<int>(std::min<uint32_t>(ui::host_text_width(name, ui::Unprintable::pictured), room));
    ui::put_host_text(column, row, name, shown, ui::Cut::keep_start, ui::normal_attr, ui::Unprintable::pictured);
    pf::console_goto(column + shown, row);
}

pf::DosFile* open_dos_to_read(const char* name) { return pf::dos_open(name, "rt"); }
pf::DosFile* open_dos_to_write(const char* name) { return pf::dos_open(name, "wt"); }
pf::DosFile* open_host_to_read(const char* name) { return pf::lfn_open(name, "rb"); }
pf::DosFile* open_host_to_write(const char* name) { return pf::lfn_open(name, "wb"); }

int64_t write_dos_path(pf::DosFile* file, std::string_view text) { return pf::dos_write(file, text.data(), text.size()); }


pf::LocalStamp dos_modified(const scan::FileEntry& entry) { return pf::dos_words_local_time(entry.date, entry.time); }
pf::LocalStamp host_modified(const scan::FileEntry& entry) { return pf::lfn_local_time(entry.write_time); }

const TsvForm dos_tsv{false, write_dos_path, dos_modified};
const TsvForm host_tsv{true, write_escaped, host_modified};

}  // namespace

const ReportMode dos_report_mode{"VANTRO.LST", show_dos_name, open_dos_to_read, open_dos_to_write, &dos_report_lines, &dos_tsv};
// Linux mode's name is a host path, relative to the working folder, its case kept.
const ReportMode host_report_mode{"vantro.lst", show_host_name, open_host_to_read, open_host_to_write,
                                  &host_report_lines, &host_tsv};

namespace {
const ReportMode* in_force = &dos_report_mode;
}

const ReportMode& report_mode() { return *in_force; }

void use_report_mode(const ReportMode& mode) { in_force = &mode; }

}  // namespace vantro::report
