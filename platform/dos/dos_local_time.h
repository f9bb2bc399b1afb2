// Host times as the DOS date and time words of their local time. A local day met before is
// converted by arithmetic, so a folder of files from a few days costs a few localtime_r calls.
#pragma once

#include <cstdint>
#include <ctime>

namespace vantro::platform {

// The DOS date and time words of a host time, in local time, clamped to 1980..2107.
void dos_stamp(std::time_t when, uint16_t& date, uint16_t& time);

// Forgets the local days met so far when TZ differs from the last check; tests switch zones.
void dos_local_time_follow_zone();
// dos_stamp without that check, for many times in a row after one dos_local_time_follow_zone.
void dos_stamp_without_zone_check(std::time_t when, uint16_t& date, uint16_t& time);

}  // namespace vantro::platform
