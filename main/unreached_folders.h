// What a written report could not count, said on standard error as du would say it, so that a
// report smaller than du's figure is never silently so.
#pragma once

#include "scan/dir_table.h"

namespace vantro::main {

// One line for each folder the scan met but could not read, then one line with how many
// folders lie deeper than DOS reaches (the ones the searches left out and every folder below
// them, counted by their host names). Only those under the report's rows are told: with
// wildcards, those whose paths match them. Nothing when there is nothing to tell.
// Pre: `directory` is the text the report scanned, and the DOS layer noted the scan's searches
// (dos_notices_start before it).
void tell_unreached_folders(const char* directory);
// Linux mode's: one line for each listed row of `result` marked unreadable, in the report's order,
// with the reason the search met (the host's) where the DOS layer noted one.
// Pre: the DOS layer noted the scan's searches.
void tell_unread_host_folders(const scan::ScanResult& result);

}  // namespace vantro::main
