// Number and date columns: grouping by three and the fixed 16-character date-time text.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <string>

#include "ui/format.h"

namespace vantro::ui {
namespace {

// Pins the exact text of three formatters with tables of inputs and expected strings.
// format_thousands writes into the caller's buffer and returns it. format_date_time takes packed
// DOS words, built here by dos_date and dos_time, and returns a pointer to a text that the next
// call overwrites, so a result must be read or copied before then. format_write_time takes seconds
// since 1970 and is checked in UTC.
TEST(FormatThousands, GroupsByThreeWithTheSignOutside) {
    struct Case {
        int32_t value;
        const char* text;
    };
    static constexpr Case cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {9999, "9,999"},
        {123456, "123,456"},
        {1234567, "1,234,567"},
        {65535, "65,535"},
        {100000000, "100,000,000"},
        {2147483647, "2,147,483,647"},
        {-1, "-1"},
        {-123, "-123"},
        {-1000, "-1,000"},
        {-1234, "-1,234"},
        {-123456, "-123,456"},
        {INT32_MIN, "-2,147,483,648"},
    };
    for (const Case& c : cases) {
        // Fill with a marker so a byte written past the terminator would show.
        char buffer[20];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(format_thousands(c.value, buffer), buffer);
        EXPECT_STREQ(buffer, c.text) << c.value;
        // The longest text, -2,147,483,648, takes 14 characters and a terminator, so bytes 0 to 14
        // may change and the last five must still hold the marker.
        EXPECT_EQ(std::string(buffer + 15, 5), "#####") << c.value;
    }
}

// DOS packed words: date = (year - 1980) << 9 | month << 5 | day, time = hour << 11 | minute << 5.
constexpr uint16_t dos_date(int year, int month, int day) {
    // The year has seven bits, which covers 1980 to 2107: 2107 gives 127 << 9 = 65024, the highest
    // value that leaves room for month and day.
    return static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day);
}
constexpr uint16_t dos_time(int hour, int minute, int seconds = 0) {
    // Seconds are stored in steps of two, so 58 becomes 29.
    return static_cast<uint16_t>(hour << 11 | minute << 5 | seconds / 2);
}

TEST(FormatDateTime, FillsTheFixedColumns) {
    struct Case {
        uint16_t date, time;
        const char* text;
    };
    static constexpr Case cases[] = {
        {dos_date(1994, 3, 7), dos_time(14, 5), "  3-07-94  2:05p"},
        {dos_date(2001, 11, 30), dos_time(0, 15), " 11-30-01 12:15a"},
        {dos_date(1999, 12, 31), dos_time(23, 59, 58), " 12-31-99 11:59p"},
        {dos_date(1980, 1, 1), dos_time(12, 0), "  1-01-80 12:00p"},
        {dos_date(2000, 10, 9), dos_time(13, 0), " 10-09-00  1:00p"},
        {dos_date(2099, 9, 10), dos_time(11, 59), "  9-10-99 11:59a"},
        {dos_date(2100, 2, 28), dos_time(1, 1), "  2-28-00  1:01a"},
        {dos_date(2107, 12, 31), dos_time(23, 59, 58), " 12-31-07 11:59p"},
        {dos_date(2024, 6, 15), dos_time(10, 30), "  6-15-24 10:30a"},
    };
    for (const Case& c : cases) {
        const char* text = format_date_time(c.date, c.time);
        EXPECT_STREQ(text, c.text);
        // A wrong length ends the test here, before the fixed indexes below could read outside the
        // text.
        ASSERT_EQ(std::strlen(text), 16u);
        EXPECT_EQ(text[3], '-');
        EXPECT_EQ(text[6], '-');
    }
}

TEST(FormatDateTime, EveryCallRewritesTheOneSharedText) {
    const char* first = format_date_time(dos_date(1994, 3, 7), dos_time(14, 5));
    const char* second = format_date_time(dos_date(2001, 11, 30), dos_time(0, 15));
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, " 11-30-01 12:15a");
    // A one-digit month after a two-digit one blanks the tens place again.
    EXPECT_STREQ(format_date_time(dos_date(1994, 3, 7), dos_time(9, 5)), "  3-07-94  9:05a");
}

TEST(FormatWriteTime, YearMonthDayHoursMinutesForAnyYear) {
    setenv("TZ", "UTC", 1);
    // Makes the C library take up the TZ value just set, as the expected texts are in UTC.
    tzset();
    const struct {
        int64_t write_time;
        const char* text;
    } cases[] = {
        {1685030070, "2023-05-25 15:54"},
        {0, "1970-01-01 00:00"},
        {-1, "1969-12-31 23:59"},
        {7289654399, "2200-12-31 23:59"},
        {-36540100494, "0812-02-03 04:05"},
    };
    // Seconds are dropped, not rounded: 1685030070 is 15:54:30 and shows 15:54, while -1 falls in
    // the last minute of 1969.
    for (const auto& c : cases) EXPECT_STREQ(format_write_time(c.write_time), c.text) << c.write_time;
}

}  // namespace
}  // namespace vantro::ui
