// The mode's search: the DOS pair or the long-name pair.
#include "scan/folder_search.h"

#include "scan/scan_mode.h"

namespace vantro::scan {

namespace pf = vantro::platform;

char path_separator() { return scan_mode().separator; }

const char* every_entry_pattern() { return scan_mode().every_entry; }

int FolderSearch::first(const char* pattern, uint8_t mask, pf::ScanReadAhead* walk) {
    // The mode is read once per search: next and the accessors go by long_names_, so they keep to
    // the record this call filled even though the mode itself is looked up elsewhere.
    long_names_ = scan_mode().long_names;
    return long_names_ ? pf::lfn_find_first(pattern, mask, lfn_, walk) : pf::dos_find_first(pattern, mask, dos_, walk);
}

int FolderSearch::next() { return long_names_ ? pf::lfn_find_next(lfn_) : pf::dos_find_next(dos_); }

}  // namespace vantro::scan
