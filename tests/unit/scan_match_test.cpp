// The scan's pure routines: the wildcard filter, the two sort orders and the drive completion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scan/dir_scan.h"
#include "scan/dir_table.h"
#include "scan/file_list.h"
#include "scan/scan_answer.h"
#include "tests/support/headless_host.h"

namespace vantro::scan {
namespace {

// Checks the scan's pure helpers against small tables built in memory. match_pattern answers 0 for
// a row that is kept and 1 for one that is dropped. The two comparison functions have the shape
// qsort wants, taking pointers to slots that themselves point to entries, so the tests build the
// entries first and then pass addresses of pointers. complete_path edits the caller's buffer in
// place and needs a mounted host to supply the current drive.
struct MatchCase {
    const char* pattern;
    const char* path;
    int16_t expected;
};

TEST(ScanMatch, PatternAgainstRowNames) {
    const MatchCase cases[] = {
        {"C:\\TOOLS\\A?C\\", "C:\\TOOLS\\ABC\\", 0},
        {"C:\\TOOLS\\A?C\\", "C:\\TOOLS\\AXC\\SUB\\", 0},  // a kept row brings its subtree
        {"C:\\TOOLS\\A?C\\", "C:\\TOOLS\\ABCD\\", 1},
        {"C:\\TOOLS\\A?C\\", "C:\\TOOLS\\AB\\", 1},        // ? never matches the end of a path
        {"C:\\TOOLS\\A?C\\", "C:\\TOOLS\\", 1},            // the start itself is dropped
        {"C:\\*\\", "C:\\", 0},                            // * is met before the path ends
        {"C:\\*\\", "C:\\ANY\\DEEP\\", 0},
        {"C:\\T*\\SUB\\", "C:\\TOOLS\\SUB\\", 0},           // everything after * is ignored
        {"C:\\T*\\SUB\\", "C:\\WORK\\", 1},
        {"C:\\NONE?\\", "C:\\", 1},
        {"D:A*\\", "D:", 1},
        {"D:A*\\", "D:AB\\", 0},
    };
    for (const auto& c : cases) {
        const auto n = static_cast<int16_t>(std::strlen(c.pattern));
        EXPECT_EQ(match_pattern(c.pattern, c.path, n), c.expected) << c.pattern << " vs " << c.path;
    }
}

// The paths differ at the fifth character, B against X: a count of 4 stops just before it and a
// count of 5 reaches it.
TEST(ScanMatch, CountLimitsTheComparedPositions) {
    EXPECT_EQ(match_pattern("C:\\AB\\", "C:\\AX\\", 4), 0);
    EXPECT_EQ(match_pattern("C:\\AB\\", "C:\\AX\\", 5), 1);
    // A count past the pattern's end stops at the pattern's end, never reading beyond.
    EXPECT_EQ(match_pattern("C:\\", "C:\\A\\", 40), 0);
}

TEST(ScanMatch, DirectoryNamesSortAsUnsignedBytes) {
    std::vector<std::string> names = {"C:\\A_B\\", "C:\\A\\B\\", "C:\\", "C:\\AB\\", "C:\\A\\",
                                      "C:\\\x81\\", "C:\\Z\\"};
    std::vector<DirEntry> rows;
    for (auto& n : names) rows.push_back({n.data(), 0, 0});
    std::vector<DirEntry*> slots;
    // Addresses are taken only once rows is full, because a push_back that reallocates would leave
    // earlier slots dangling.
    for (auto& r : rows) slots.push_back(&r);
    std::qsort(slots.data(), slots.size(), sizeof(DirEntry*), compare_dir_names);
    std::vector<std::string> sorted;
    for (auto* r : slots) sorted.emplace_back(r->name);
    EXPECT_EQ(sorted, (std::vector<std::string>{"C:\\", "C:\\AB\\", "C:\\A\\", "C:\\A\\B\\",
                                                "C:\\A_B\\", "C:\\Z\\", "C:\\\x81\\"}));
}

// Name and extension are compared separately. Joined, A-B.TXT would come before A.TXT, as the
// hyphen is 0x2D and the dot 0x2E; by name alone A is a prefix of A-B and comes first.
TEST(ScanMatch, FileEntriesSortByNameThenExtension) {
    struct Pair {
        const char* name;
        const char* ext;
    };
    const Pair in_order[] = {{"A", ".TXT"},    {"A-B", ".TXT"}, {"READ", ".ME"}, {"README", ""},
                             {"README", ".TXT"}, {"\x80", ""}};
    std::vector<std::string> names;
    for (const auto& p : in_order) names.emplace_back(p.name);
    std::vector<FileEntry> entries;
    for (std::size_t i = 0; i < names.size(); ++i) {
        FileEntry e{};
        // The entry borrows the characters held by names, which is already complete and must
        // outlive entries.
        e.name = names[i].data();
        std::strcpy(e.ext, in_order[i].ext);
        entries.push_back(e);
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        for (std::size_t j = 0; j < entries.size(); ++j) {
            const FileEntry* a = &entries[i];
            const FileEntry* b = &entries[j];
            const int result = compare_file_entries(&a, &b);
            const int expected = i < j ? -1 : i > j ? 1 : 0;
            // Only the sign of the result counts, so it is reduced to -1, 0 or 1. Running over
            // both orders of each pair also checks that swapping the arguments flips the sign.
            EXPECT_EQ((result > 0) - (result < 0), expected) << i << " " << j;
        }
    }
}

TEST(ScanMatch, CompletePathAddsTheCurrentDriveOnlyWhenNoneIsNamed) {
    test_support::HeadlessHost host;
    test_support::FixtureDir tree;
    tree.dir("WORK");
    host.mount('E', tree.path(), "\\WORK");

    char buffer[80] = "\\TOOLS\\";
    EXPECT_STREQ(complete_path(buffer), "E:\\TOOLS\\");
    std::strcpy(buffer, "D:TOOLS\\");
    EXPECT_STREQ(complete_path(buffer), "D:TOOLS\\");

    // 77 characters still take a drive; 78 would not fit and are left alone.
    std::string longest = "\\" + std::string(76, 'A');
    // The 77 characters, two for the drive and the terminator fill the 80 bytes exactly.
    std::strcpy(buffer, longest.c_str());
    ASSERT_NE(complete_path(buffer), nullptr);
    EXPECT_EQ(std::string(buffer), "E:" + longest);
    std::string too_long = longest + "A";
    std::strcpy(buffer, too_long.c_str());
    EXPECT_EQ(complete_path(buffer), nullptr);
    // A refused path must be left as it was, with no drive half inserted.
    EXPECT_EQ(std::string(buffer), too_long);
}

}  // namespace
}  // namespace vantro::scan
