// Long-name write times in local time for any year: what localtime_r gives wherever it converts
// (before 1970, past 2107, across a zone's changes), and the UTC date by arithmetic beyond it.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <limits>
#include <string>

#include "platform/platform.h"
#include "tests/support/file_times.h"
#include "tests/support/headless_host.h"
#include "tests/support/zone_guard.h"

namespace vantro::platform {
namespace {

using test_support::utc_time;

// "Y-M-D h:m:s", which compares and prints every field.
std::string text(const LocalStamp& s) {
    return std::to_string(s.year) + "-" + std::to_string(s.month) + "-" + std::to_string(s.day) + " " +
           std::to_string(s.hour) + ":" + std::to_string(s.minute) + ":" + std::to_string(s.second);
}

TEST(LfnLocalTime, AnyYearInUtc) {
    test_support::HeadlessHost host;
    test_support::ZoneGuard zone;
    zone.use("UTC");
    const struct {
        int64_t when;
        LocalStamp stamp;
    } cases[] = {
        {0, {1970, 1, 1, 0, 0, 0}},
        {-1, {1969, 12, 31, 23, 59, 59}},
        {utc_time(1901, 12, 13, 20, 45, 52), {1901, 12, 13, 20, 45, 52}},
        {utc_time(2023, 5, 25, 15, 54, 7), {2023, 5, 25, 15, 54, 7}},
        {utc_time(2200, 2, 29 - 1, 23, 59, 59), {2200, 2, 28, 23, 59, 59}},  // 2200 is no leap year
        {utc_time(2200, 3, 1), {2200, 3, 1, 0, 0, 0}},
        // Beyond what a C library's year holds: the arithmetic's own UTC date.
        {std::numeric_limits<int64_t>::max(), {292277026596, 12, 4, 15, 30, 7}},
        {std::numeric_limits<int64_t>::min(), {-292277022657, 1, 27, 8, 29, 52}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text(lfn_local_time(c.when)), text(c.stamp)) << c.when;
    }
}

TEST(LfnLocalTime, LocalTimeAsLocaltimeGivesItAcrossAZonesChanges) {
    test_support::HeadlessHost host;
    test_support::ZoneGuard zone;
    zone.use("CET-1CEST,M3.5.0,M10.5.0/3");
    // Every 97 minutes over four years around a change, and the same days before 1970: the days
    // met before must convert exactly as a fresh localtime_r does.
    for (const int64_t from : {int64_t{utc_time(2023, 1, 1)}, int64_t{utc_time(1960, 1, 1)}}) {
        for (int64_t when = from; when < from + 4 * 366 * 86400; when += 97 * 60 + 13) {
            const std::time_t t = when;
            std::tm local{};
            ASSERT_NE(localtime_r(&t, &local), nullptr);
            const LocalStamp expected{local.tm_year + int64_t{1900}, static_cast<uint8_t>(local.tm_mon + 1),
                                      static_cast<uint8_t>(local.tm_mday), static_cast<uint8_t>(local.tm_hour),
                                      static_cast<uint8_t>(local.tm_min), static_cast<uint8_t>(local.tm_sec)};
            ASSERT_EQ(text(lfn_local_time(when)), text(expected)) << when;
        }
    }
    zone.use("JST-9");
    EXPECT_EQ(text(lfn_local_time(0)), "1970-1-1 9:0:0");
}

}  // namespace
}  // namespace vantro::platform
