// The names a directory search finds, in the order it returns them: what most of the DOS and
// long-name scenario tests compare.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace vantro::test_support {

using Names = std::vector<std::string>;

// Every name find first / find next return for `pattern` with the attribute mask `mask`.
inline Names found(const std::string& pattern, uint8_t mask = 0x37) {
    Names names;
    platform::FindRecord record;
    for (int rc = platform::dos_find_first(pattern.c_str(), mask, record); rc == 0;
         rc = platform::dos_find_next(record))
        names.emplace_back(record.name);
    return names;
}

// Every host name lfn_find_first / lfn_find_next return for `pattern` with the mask `mask`.
inline Names lfn_found(const std::string& pattern, uint8_t mask = 0x37) {
    Names names;
    platform::LfnFindRecord record;
    for (int rc = platform::lfn_find_first(pattern.c_str(), mask, record); rc == 0; rc = platform::lfn_find_next(record))
        names.emplace_back(record.name);
    return names;
}

}  // namespace vantro::test_support
