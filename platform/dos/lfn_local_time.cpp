// A long-name write time in local time, for any year: the C library's conversion through the days
// met before, and past what it converts (its year is an int) the UTC date by arithmetic.
#include <ctime>
#include <limits>

#include "platform/dos/dos_local_time.h"
#include "platform/dos/dos_state.h"
#include "platform/platform.h"

namespace vantro::platform {

namespace {

constexpr int64_t seconds_per_day = 86400;

// Division rounded down, so that the seconds before 1970 fall in the day before.
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

// The proleptic Gregorian date and time of `when` in UTC (the days counted in eras of 400 years,
// 146,097 days each, that begin on 1 March).
LocalStamp utc_stamp(int64_t when) {
    // Day and second apart, so that nothing overflows at either end of the range.
    int64_t days = when / seconds_per_day;
    int64_t second = when % seconds_per_day;
    if (second < 0) {
        second += seconds_per_day;
        --days;
    }
    const int64_t z = days + 719468;
    const int64_t era = floor_div(z, 146097);
    const int64_t day_of_era = z - era * 146097;
    const int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const int64_t month_from_march = (5 * day_of_year + 2) / 153;
    const auto day = static_cast<uint8_t>(day_of_year - (153 * month_from_march + 2) / 5 + 1);
    const auto month = static_cast<uint8_t>(month_from_march < 10 ? month_from_march + 3 : month_from_march - 9);
    const int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day, static_cast<uint8_t>(second / 3600), static_cast<uint8_t>(second / 60 % 60),
            static_cast<uint8_t>(second % 60)};
}

}  // namespace

LocalStamp lfn_local_time(int64_t write_time) {
    dos_local_time_follow_zone();
    std::tm local{};
    if (write_time >= std::numeric_limits<std::time_t>::min() && write_time <= std::numeric_limits<std::time_t>::max() &&
        dos_state().local_days.convert(static_cast<std::time_t>(write_time), local))
        return {local.tm_year + int64_t{1900}, static_cast<uint8_t>(local.tm_mon + 1), static_cast<uint8_t>(local.tm_mday),
                static_cast<uint8_t>(local.tm_hour), static_cast<uint8_t>(local.tm_min),
                static_cast<uint8_t>(local.tm_sec), static_cast<int32_t>(local.tm_gmtoff)};
    return utc_stamp(write_time);
}

LocalStamp dos_words_local_time(uint16_t date, uint16_t time) {
    LocalStamp stamp{1980 + (date >> 9),
                     static_cast<uint8_t>((date >> 5) & 0x0F),
                     static_cast<uint8_t>(date & 0x1F),
                     static_cast<uint8_t>(time >> 11),
                     static_cast<uint8_t>((time >> 5) & 0x3F),
                     static_cast<uint8_t>((time & 0x1F) * 2)};
    // The host's zone decides the offset; mktime picks one of the two readings of an hour that
    // a change back to standard time repeats.
    std::tm local{};
    local.tm_year = static_cast<int>(stamp.year) - 1900;
    local.tm_mon = stamp.month - 1;
    local.tm_mday = stamp.day;
    local.tm_hour = stamp.hour;
    local.tm_min = stamp.minute;
    local.tm_sec = stamp.second;
    local.tm_isdst = -1;
    if (std::mktime(&local) != static_cast<std::time_t>(-1)) stamp.utc_offset = static_cast<int32_t>(local.tm_gmtoff);
    return stamp;
}

int64_t lfn_current_time() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace vantro::platform
