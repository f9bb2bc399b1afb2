// The DOS walk the benchmarks time.
#include "bench/dos_walk.h"

#include <cstring>

#include "platform/platform.h"

namespace vantro::bench {

namespace pf = vantro::platform;

// Counts the folder on entry, then recurses depth first, adding to totals without clearing them,
// so the caller zeroes them first.
void dos_walk(const std::string& path, WalkTotals& totals) {
    ++totals.folders;
    pf::FindRecord record;
    const std::string pattern = path + "*.*";
    // Any nonzero code ends the loop, so a folder that cannot be searched still counts, as an
    // empty one.
    for (int rc = pf::dos_find_first(pattern.c_str(), 0x37, record); rc == 0; rc = pf::dos_find_next(record)) {
        if (std::strcmp(record.name, ".") == 0 || std::strcmp(record.name, "..") == 0) continue;
        if (record.attrib & pf::dos_attr::directory) {
            dos_walk(path + record.name + "\\", totals);
        } else {
            ++totals.files;
            totals.bytes += record.size;
        }
    }
}

}  // namespace vantro::bench
