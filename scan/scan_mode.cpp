// The scan layer's part of each mode, and the one in force.
#include "scan/scan_mode.h"

#include "scan/scan_answer.h"
#include "scan/scan_lines.h"

namespace vantro::scan {

// Two constant tables hold what differs between the modes, and one pointer picks the table that
// scan_mode() hands to the scan code, which branches on its fields rather than on the mode itself.
// Here, wildcard_narrows_walk being false makes a subtree refresh match its new rows against
// scan_spec.
const ScanMode dos_scan_mode{
    .separator = '\\',
    .every_entry = "*.*",
    .path_capacity = dos_text_size,
    .largest = {dos_largest_bytes, dos_largest_files},
    .tables_grow = false,
    .names_in_rows = false,
    .long_names = false,
    .normalise = normalise_dos_spec,
    .start_needs_an_entry = true,
    .wildcard_narrows_walk = false,
    .measures_rows = false,
    .sums_disk_usage = false,
    .prompt_text = "Enter drive:\\dir(opt): ",
    .invalid_text = "Invalid drive and/or directory, or drive is empty.",
    .longest_answer = 48,
    .esc_cancels = false,
    .put_answer = put_dos_answer,
    .show_summary = show_dos_summary,
};

// A host path may be as long as scan_spec holds, where the row lets it.
const ScanMode host_scan_mode{
    .separator = '/',
    .every_entry = "*",
    .path_capacity = host_text_size,
    .largest = {INT64_MAX, INT64_MAX},
    .tables_grow = true,
    .names_in_rows = true,
    .long_names = true,
    .normalise = normalise_host_spec,
    .start_needs_an_entry = false,
    .wildcard_narrows_walk = true,
    .measures_rows = true,
    .sums_disk_usage = true,
    .prompt_text = "Enter directory:       ",
    .invalid_text = "No such directory, or it cannot be read.",
    .longest_answer = host_text_size - 1,
    .esc_cancels = true,
    .put_answer = put_host_answer,
    .show_summary = show_host_summary,
};

namespace {
// Set from an address constant, so it is never null, even before use_scan_mode is called.
const ScanMode* in_force = &dos_scan_mode;
}

const ScanMode& scan_mode() { return *in_force; }

// Keeps the address, not a copy, so `mode` must outlive its use. Don't switch during a walk:
// record_row reads names_in_rows for every row, so one table would mix both row layouts.
void use_scan_mode(const ScanMode& mode) { in_force = &mode; }

}  // namespace vantro::scan
