// Host times to DOS date and time words: the conversion that remembers local days must give
// exactly what one localtime_r per time gives, in zones whose offset changes, and follow TZ.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/dos_listing.h"
#include "platform/dos/dos_local_time.h"
#include "tests/support/file_times.h"
#include "tests/support/headless_host.h"
#include "tests/support/zone_guard.h"

namespace vantro::platform {
namespace {

using test_support::ZoneGuard;

using Words = std::pair<uint16_t, uint16_t>;  // date, time

// The words from one plain localtime_r call: what the conversion must match.
Words plain_words(std::time_t when) {
    std::tm local{};
    if (localtime_r(&when, &local) == nullptr) return {0, 0};
    const int year = local.tm_year + 1900;
    if (year < 1980) return {(1 << 5) | 1, 0};
    if (year > 2107) return {(127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29};
    return {static_cast<uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday),
            static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2))};
}

Words stamped(std::time_t when) {
    Words words{};
    dos_stamp(when, words.first, words.second);
    return words;
}

long offset_at(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    return local.tm_gmtoff;
}

// Every 599 seconds through the windows, plus the seconds around each change of offset found
// there and around the local midnights either side of it.
std::vector<std::time_t> times_to_check() {
    const std::pair<std::time_t, std::time_t> windows[] = {
        {test_support::utc_time(1979, 12, 30), test_support::utc_time(1980, 1, 3)},   // the first DOS year begins
        {test_support::utc_time(2024, 3, 24), test_support::utc_time(2024, 4, 10)},   // spring in the north, autumn in the south
        {test_support::utc_time(2024, 9, 29), test_support::utc_time(2024, 10, 31)},  // and back
        {test_support::utc_time(2107, 12, 29), test_support::utc_time(2108, 1, 2)},   // the last DOS year ends
    };
    std::vector<std::time_t> times;
    for (const auto& [from, to] : windows) {
        for (std::time_t t = from; t < to; t += 599) {
            times.push_back(t);
            if (offset_at(t) == offset_at(t + 599)) continue;
            std::time_t before = t;  // the last second of the old offset
            std::time_t after = t + 599;
            while (after - before > 1) {
                const std::time_t middle = before + (after - before) / 2;
                (offset_at(middle) == offset_at(t) ? before : after) = middle;
            }
            for (const std::time_t change : {before, after}) {
                std::tm local{};
                localtime_r(&change, &local);
                const std::time_t midnight =
                    change - (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
                for (int d = -2; d <= 2; ++d) {
                    times.push_back(change + d);
                    times.push_back(midnight + d);
                    times.push_back(midnight + 86400 + d);
                }
            }
        }
    }
    return times;
}

TEST(DosStamp, MatchesLocaltimeAcrossChangesOfOffset) {
    ZoneGuard guard;
    const char* zones[] = {
        "CET-1CEST,M3.5.0,M10.5.0/3",            // an hour forward in March, back in October
        "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0",  // half an hour, summer over the year's end
        // Odd seconds: the changes fall on no quarter hour.
        "<+0019>-0:19:32<+0119>-1:19:32,M3.5.0,M10.5.0/3",
    };
    for (const char* zone : zones) {
        guard.use(zone);
        const std::vector<std::time_t> times = times_to_check();
        // In order (each day met many times), then scattered so that remembered days are
        // found again among others.
        std::vector<std::time_t> order = times;
        for (std::size_t i = 0; i < times.size(); ++i) order.push_back(times[i * 7919 % times.size()]);
        int wrong = 0;
        for (const std::time_t when : order) {
            if (stamped(when) == plain_words(when)) continue;
            if (++wrong == 1) ADD_FAILURE() << zone << ": first wrong at " << when;
        }
        EXPECT_EQ(wrong, 0) << zone << " over " << order.size() << " times";
    }
}

TEST(DosStamp, ListingDatesFollowAChangeOfZone) {
    ZoneGuard guard;
    test_support::FixtureDir fixture;
    const struct {
        const char* name;
        std::time_t when;
        Words cet;  // in CET-1CEST,M3.5.0,M10.5.0/3
        Words utc;
    } cases[] = {
        // 2024-03-30 10:00:00 UTC, 11:00:00 CET; then the last second of that local day
        {"a", 1711792800, {(44 << 9) | (3 << 5) | 30, 11 << 11}, {(44 << 9) | (3 << 5) | 30, 10 << 11}},
        {"b", 1711839599,
         {(44 << 9) | (3 << 5) | 30, (23 << 11) | (59 << 5) | 29},
         {(44 << 9) | (3 << 5) | 30, (22 << 11) | (59 << 5) | 29}},
        // 31 March 2024, the day clocks go from 02:00 CET to 03:00 CEST
        {"c", 1711841400, {(44 << 9) | (3 << 5) | 31, 30 << 5}, {(44 << 9) | (3 << 5) | 30, (23 << 11) | (30 << 5)}},
        {"d", 1711846799,
         {(44 << 9) | (3 << 5) | 31, (1 << 11) | (59 << 5) | 29},
         {(44 << 9) | (3 << 5) | 31, (59 << 5) | 29}},
        {"e", 1711846800, {(44 << 9) | (3 << 5) | 31, 3 << 11}, {(44 << 9) | (3 << 5) | 31, 1 << 11}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(test_support::set_file_time(fixture.file(c.name, "x"), c.when)) << c.name;
    }
    const int folder = open(fixture.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    // Starts with no day remembered from another test's zone, which could hide days kept
    // across the change below.
    guard.use("CET-1CEST,M3.5.0,M10.5.0/3");
    Words ignored{};
    dos_stamp(0, ignored.first, ignored.second);
    for (const bool in_cet : {true, false, true}) {
        guard.use(in_cet ? "CET-1CEST,M3.5.0,M10.5.0/3" : "UTC");
        const auto listing = dos_listing_read(folder, true);
        ASSERT_NE(listing, nullptr);
        for (const auto& c : cases) {
            const DosEntry* entry = listing->find_host(c.name);
            ASSERT_NE(entry, nullptr) << c.name;
            const Words expected = in_cet ? c.cet : c.utc;
            EXPECT_EQ(Words(entry->date, entry->time), expected) << c.name << (in_cet ? " CET" : " UTC");
        }
    }
    close(folder);
}

}  // namespace
}  // namespace vantro::platform
