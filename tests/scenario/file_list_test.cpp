// One directory's files into the file table: what is listed, how names split and sort, the
// 2,048-record limit and a heap failure part way.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/pc/heap_control.h"
#include "platform/platform.h"
#include "scan/file_list.h"
#include "tests/support/file_times.h"
#include "tests/support/headless_host.h"

namespace vantro::scan {
namespace {

namespace pf = vantro::platform;

// Lists real fixture folders, mounted as drive C:, through list_files and reads the records back
// from the global file_table. The table must exist before list_files fills it, so SetUp allocates
// it for each test. TearDown frees it and then demands a heap with no block in use, so a record
// left behind fails the test that made it. list_files returns 0 or -1 and hands back the number of
// records through its count argument, which also bounds what listed() may read.
class FileList : public ::testing::Test {
protected:
    void SetUp() override {
        host.mount('C', tree.path());
        ASSERT_TRUE(allocate_file_table());
    }
    void TearDown() override {
        free_file_table();
        EXPECT_EQ(file_table, nullptr);
        EXPECT_EQ(pf::heap_blocks_in_use(), 0u);
    }

    // The bar shows where the name was split: READ.ME gives "READ|.ME", the dot staying with the
    // extension. Entries are dereferenced unchecked, so count must not pass the filled slots.
    std::vector<std::string> listed(int count) const {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i) out.push_back(std::string(file_table[i]->name) + "|" + file_table[i]->ext);
        return out;
    }

    test_support::HeadlessHost host;
    test_support::FixtureDir tree;
};

// The split name sorts first: A comes before A-B, although as whole strings "A-B.TXT" would
// precede "A.TXT", '-' being below '.'.
TEST_F(FileList, FilesOnlySplitAtTheLastDotAndSorted) {
    for (const char* name : {"README.TXT", "README", "READ.ME", "A-B.TXT", "A.TXT", "COMMAND.COM",
                             ".secret"})
        tree.file(std::string("DIR/") + name, "x");
    tree.dir("DIR/SUB");

    int count = -1;
    EXPECT_EQ(list_files("C:\\DIR\\", count), 0);
    // The dot-name is hidden and listed; SUB, "." and ".." are not.
    EXPECT_EQ(listed(count), (std::vector<std::string>{"A|.TXT", "A-B|.TXT", "COMMAND|.COM",
                                                       "READ|.ME", "README|", "README|.TXT",
                                                       "SECRET~1|"}));
    EXPECT_EQ(file_table[count], nullptr);
}

TEST_F(FileList, SizeDateAndTimeComeFromTheSearch) {
    // The tests run with TZ=UTC.
    ASSERT_TRUE(test_support::set_file_time(tree.file("DATED.BIN", std::string(1234, 'z')),
                                       test_support::utc_time(1999, 12, 31, 23, 58, 30)));

    int count = 0;
    ASSERT_EQ(list_files("C:\\", count), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(file_table[0]->size, 1234);
    // DOS counts years from 1980 and seconds in twos, so 1999 packs as 19 and 30 seconds as 15.
    EXPECT_EQ(file_table[0]->date, (19 << 9) | (12 << 5) | 31);
    EXPECT_EQ(file_table[0]->time, (23 << 11) | (58 << 5) | 15);
}

TEST_F(FileList, EmptyDirectoryListsNothing) {
    tree.dir("EMPTY/ONLYDIR");
    int count = -1;
    EXPECT_EQ(list_files("C:\\EMPTY\\", count), 0);
    EXPECT_EQ(count, 0);
}

TEST_F(FileList, AtMost2048FilesTheFirstTheSearchReturns) {
    // F0000 to F2049 are made, two more than the slots, so the last record kept must be F2047.
    for (int i = 0; i < file_table_slots + 2; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%04d", i);
        tree.file(name);
    }
    int count = 0;
    EXPECT_EQ(list_files("C:\\", count), 0);
    ASSERT_EQ(count, file_table_slots);
    EXPECT_STREQ(file_table[0]->name, "F0000");
    EXPECT_STREQ(file_table[count - 1]->name, "F2047");
}

TEST_F(FileList, HeapFailureAfterSomeRecordsLeavesThemForTheCaller) {
    for (const char* name : {"A", "B", "C", "D"}) tree.file(name);
    // The table is already allocated, so this budget goes to records alone: two fit and the third
    // fails.
    host.leave_heap_free(2 * file_record_size(1));
    int32_t count = -1;
    EXPECT_EQ(list_files("C:\\", count), -1);
    EXPECT_EQ(count, 2);
    EXPECT_NE(file_table[1], nullptr);
    EXPECT_EQ(file_table[2], nullptr);
    EXPECT_EQ(pf::heap_blocks_in_use(), 3u);  // the table and the two records
    host.set_heap_budget(std::nullopt);
}

}  // namespace
}  // namespace vantro::scan
