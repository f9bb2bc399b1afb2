// A file's row, the one format of the file list and the report's details: padded columns, and
// the widest row whole in file_row_size.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "scan/file_row.h"

namespace vantro::scan {
namespace {

constexpr uint16_t dos_date(int year, int month, int day) {
    return static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day);
}
constexpr uint16_t dos_time(int hour, int minute) { return static_cast<uint16_t>(hour << 11 | minute << 5); }

// `name` must outlive the record.
FileEntry entry(const char* name, const char* ext, int32_t size) {
    FileEntry e{};
    e.name = const_cast<char*>(name);
    std::strcpy(e.ext, ext);
    e.size = size;
    e.date = dos_date(1994, 3, 7);
    e.time = dos_time(14, 5);
    return e;
}

TEST(FileRow, PadsNameAndExtensionAndKeepsTheWidestRowWhole) {
    struct Case {
        FileEntry file;
        const char* row;
    };
    const Case cases[] = {
        {entry("README", ".TXT", 1234), "README  .TXT      1,234  3-07-94  2:05p"},
        {entry("NOTES", "", 56), "NOTES                56  3-07-94  2:05p"},
        {entry("ABCDEFGH", ".TXT", INT32_MAX), "ABCDEFGH.TXT2,147,483,647  3-07-94  2:05p"},
        // The widest the fields can hold: a 12-character name and the longest number text.
        {entry("ABCDEFGHIJKL", ".ABC", INT32_MIN), "ABCDEFGHIJKL.ABC-2,147,483,648  3-07-94  2:05p"},
    };
    for (const Case& c : cases) {
        char row[file_row_size];
        EXPECT_EQ(format_file_row(c.file, row, sizeof row), row);
        EXPECT_STREQ(row, c.row);
    }
}

TEST(FileRow, IsCutToASmallerBuffer) {
    // The file list's box holds 39 characters: a size of a gigabyte or more pushes the last
    // minute digit and the marker past its side.
    char row[40];
    std::memset(row, '#', sizeof row);
    format_file_row(entry("ABCDEFGH", ".TXT", INT32_MAX), row, sizeof row);
    EXPECT_EQ(std::string(row), "ABCDEFGH.TXT2,147,483,647  3-07-94  2:0");
}

}  // namespace
}  // namespace vantro::scan
