// The scan layer's part of the run's mode: what a path is, how far the tables and sums reach, how
// an answer becomes a scan, and how the scan command shows it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scan/dir_table.h"
#include "scan/figures.h"

namespace vantro::scan {

struct ScanMode {
    char separator;             // of path components
    const char* every_entry;    // the pattern that takes every entry of a folder
    std::size_t path_capacity;  // of scan_spec and the walk's path texts, terminator included
    SumLimits largest;          // where the sums stop
    bool tables_grow;           // the tables and path texts grow as memory allows (else DOS's sizes)
    // A row's path shares the row's block, which saves a million rows the cost of a million more
    // blocks; DOS mode allocates the row, then its name, as the DOS program did.
    bool names_in_rows;
    bool long_names;            // the searches are the long-name pair, with the host's names
    // The answer at the prompt made into scan_spec's form in place; false when it names nothing.
    bool (*normalise)(char* answer);
    bool start_needs_an_entry;  // DOS's test that the start folder holds an entry (a root may not)
    bool wildcard_narrows_walk;  // only the start's matching folders are walked (else all, then filtered)
    bool measures_rows;          // the listed rows' widest figures are taken once a scan ends
    // The walk sums the disk space the files take beside their sizes, a file of several names
    // counted at its first name (DOS has no such figure).
    bool sums_disk_usage;
    // The scan command's.
    const char* prompt_text;
    const char* invalid_text;
    std::size_t longest_answer;  // what may be typed at the prompt
    // Esc at the prompt cancels, the previous scan kept; else the text as edited is scanned.
    bool esc_cancels;
    void (*put_answer)(const char* answer);         // the normalised answer over the edited one
    void (*show_summary)(const ScanResult& result, Figures figures);  // the summary line of a made scan
};

extern const ScanMode dos_scan_mode;
extern const ScanMode host_scan_mode;

// The part in force: DOS mode's until start-up hands over the run's.
const ScanMode& scan_mode();
void use_scan_mode(const ScanMode& mode);

}  // namespace vantro::scan
