// The scan and the report body, joined without the prompts and messages of the screens.
#include "app/report_without_screen.h"

#include <optional>

#include "report/report_body.h"
#include "scan/dir_scan.h"
#include "scan/dir_table.h"
#include "scan/file_list.h"
#include "scan/scan_answer.h"
#include "scan/scan_mode.h"
#include "ui/text.h"

namespace vantro::app {

namespace {

// A walk fails on the 2,049th directory with all 2,048 rows complete; a heap that runs out
// leaves the last slot it touched without its row or its name. Linux mode has no such limit.
bool walk_met_directory_limit(const scan::ScanResult& result) {
    const int32_t last = scan::dir_table_slots - 1;
    return !scan::scan_mode().tables_grow && result.dir_count == scan::dir_table_slots && result.dir_table[last] != nullptr &&
           result.dir_table[last]->name != nullptr;
}

ScreenlessReport scan_directory(scan::ScanResult& result, const char* directory, scan::WalkListener* listener) {
    ui::copy_text(result.scan_spec, scan::path_text_capacity(), directory);
    scan::ScanStart start;
    if (!scan::normalise_scan_spec(result.scan_spec) || !scan::find_scan_start(result.scan_spec, start))
        return ScreenlessReport::invalid_directory;
    switch (scan::build_dir_table(result, start, {}, listener)) {
    case scan::ScanOutcome::listed: return ScreenlessReport::written;
    case scan::ScanOutcome::no_table: return ScreenlessReport::out_of_memory;
    case scan::ScanOutcome::walk_failed:
        return walk_met_directory_limit(result) ? ScreenlessReport::too_many_directories
                                          : ScreenlessReport::out_of_memory;
    case scan::ScanOutcome::too_few_descriptors: return ScreenlessReport::too_few_descriptors;
    }
    return ScreenlessReport::out_of_memory;
}

}  // namespace

ScreenlessReport report_without_screen(scan::ScanResult& result, const char* directory, platform::DosFile* file,
                                       bool details, scan::Figures figures, report::ReportFormat format) {
    // The JSON tree is written while the walk reads it; the other forms after the scan.
    std::optional<report::JsonTreeWriter> json;
    if (format == report::ReportFormat::json) json.emplace(file, details);
    if (const ScreenlessReport scanned = scan_directory(result, directory, json ? &*json : nullptr);
        scanned != ScreenlessReport::written)
        return scanned;
    const scan::FileTableGuard table;
    const auto write = [&] {
        switch (format) {
        case report::ReportFormat::tsv: return report::write_tsv(file, result, details);
        case report::ReportFormat::json: return json->finish();
        case report::ReportFormat::report: break;
        }
        return report::write_report_body(file, result, details, figures);
    };
    switch (write()) {
    case report::ReportOutcome::written: return ScreenlessReport::written;
    case report::ReportOutcome::out_of_memory: return ScreenlessReport::out_of_memory;
    case report::ReportOutcome::out_of_disk: return ScreenlessReport::out_of_disk;
    }
    return ScreenlessReport::out_of_disk;
}

}  // namespace vantro::app
