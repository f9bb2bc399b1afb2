// The long-name search's wildcards: ? and * matched against host names byte for byte, case kept,
// as a shell's glob without its special cases (no leading-dot rule, no brackets). Pure.
#pragma once

#include <string_view>

namespace vantro::platform {

// True when `name` matches `pattern`: * any run of bytes (none included), ? any one byte, every
// other byte itself.
bool lfn_pattern_matches(std::string_view pattern, std::string_view name);
// True when `pattern` takes every name: one or more *, nothing else. Only such a pattern finds
// "." and "..", as on DOS.
bool lfn_pattern_takes_all(std::string_view pattern);

}  // namespace vantro::platform
