// The tree walk on fixture folders mounted as drive C: row order, counts, progress, limits and
// every heap failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/heap_control.h"
#include "platform/platform.h"
#include "scan/dir_table.h"
#include "scan/tree_walk.h"
#include "tests/support/headless_host.h"

namespace vantro::scan {
namespace {

namespace pf = vantro::platform;

// The cases walk small folder trees with walk_directory and compare the table it fills with a list
// of these value copies. The name is a std::string so that rows compare by text and not by
// pointer, and the copies do not depend on the table being freed. Cases about limits and heap
// failures read the table directly instead, because a failed walk can leave a row without a name
// or a slot without a row.
struct Row {
    std::string name;
    int64_t bytes;
    int64_t files;
    bool operator==(const Row&) const = default;
};

// Lets a failed comparison print the rows in readable form.
std::ostream& operator<<(std::ostream& out, const Row& r) {
    return out << "{" << r.name << ", " << r.bytes << ", " << r.files << "}";
}

class ScanWalk : public ::testing::Test {
protected:
    void SetUp() override { host.mount('C', tree.path()); }
    void TearDown() override {
        free_dir_table();
        EXPECT_EQ(pf::heap_blocks_in_use(), 0u);
    }

    // A fresh table and a walk from `start`, as the scan command runs it.
    int32_t walk(const char* start = "C:\\") {
        // The table must exist before the walk, which only fills it, and the totals are added to,
        // not set. A case that walks twice frees the rows in between.
        allocate_dir_table();
        total_files = 0;
        total_bytes = 0;
        // Returns the index of the last row, so 4 for five rows, or -1 on failure.
        return walk_directory(start, result, progress);
    }
    void allocate_dir_table() { result.allocate_dir_table(); }
    void free_dir_table() { result.free_rows(); }

    // For finished walks only: after a failure the last slot or its name can be null.
    std::vector<Row> rows() const {
        std::vector<Row> out;
        for (int32_t i = 0; i < dir_count; ++i) {
            const DirEntry* r = dir_table[i];
            out.push_back({r->name, r->bytes, r->files});
        }
        return out;
    }

    test_support::HeadlessHost host;
    test_support::FixtureDir tree;
    ScanResult& result = host.state.scan;
    // Column 23 is where the number goes behind "Scanning directory: ", 20 characters from column
    // 3.
    const WalkProgress progress{.progress_col = 23, .progress_row = 15, .shown = true};
    // The result's fields under the names the cases read.
    DirEntry**& dir_table = result.dir_table;
    int32_t& dir_count = result.dir_count;
    int64_t& total_files = result.total_files;
    int64_t& total_bytes = result.total_bytes;
    uint32_t& name_width = result.name_width;
};

TEST_F(ScanWalk, RowsComeParentFirstWithTheirOwnFilesOnly) {
    tree.file("ROOT.TXT", "0123456789");
    tree.file(".profile", "12345");  // a dot-name is hidden and still counts
    tree.file("A/0EMPTY.DAT");       // zero bytes, one file, met before B's walk
    tree.file("A/B/LEAF.TXT", "abc");
    tree.file("A/LATE.TXT", "xy");   // met after it: the parent grows on both sides
    tree.dir("C");
    tree.file(".hid/IN.TXT", "1234567");  // a hidden directory is descended into

    EXPECT_EQ(walk(), 4);
    // A's files lie on both sides of B in the walk, yet both go to A's row: 0 + 2 bytes, 2 files.
    // A parent does not include its children, so the rows add up to the totals: 15 + 7 + 2 + 3 + 0
    // = 27 bytes.
    EXPECT_EQ(rows(), (std::vector<Row>{{"C:\\", 15, 2},
                                        {"C:\\HID~1\\", 7, 1},
                                        {"C:\\A\\", 2, 2},
                                        {"C:\\A\\B\\", 3, 1},
                                        {"C:\\C\\", 0, 0}}));
    EXPECT_EQ(total_files, 6);
    EXPECT_EQ(total_bytes, 27);
}

TEST_F(ScanWalk, StartBelowTheRootSkipsDotEntries) {
    tree.file("SUB/ONE.TXT", "1");
    EXPECT_EQ(walk("C:\\SUB\\"), 0);
    // A folder below the root also holds "." and ".."; if they were followed there would be more
    // than this one row.
    EXPECT_EQ(rows(), (std::vector<Row>{{"C:\\SUB\\", 1, 1}}));
    EXPECT_EQ(total_files, 1);
}

TEST_F(ScanWalk, ProgressCounterOnlyWhenAWalkEndsOnOneModuloFour) {
    struct Case {
        int depth;
        int writes;
        const char* shown;
    };
    // The depth counts the root. In a chain the walks of all its folders end on the same last row:
    // 4 for five folders, which writes nothing, and 5 for six folders, where 5 modulo 4 is 1.
    for (const Case c : {Case{5, 0, "     "}, Case{6, 6, "    5"}}) {
        test_support::FixtureDir chain;
        std::string path;
        for (int i = 1; i < c.depth; ++i) path += 'D' + std::to_string(i) + "/";
        chain.dir(path);
        host.mount('C', chain.path());
        // A colour of its own, to show that the counter is written in the attribute set at the
        // time.
        pf::console_set_attr(0x1F);
        const int before = host.console_writes();

        EXPECT_EQ(walk(), c.depth - 1);
        EXPECT_EQ(host.console_writes() - before, c.writes) << c.depth;
        EXPECT_EQ(host.text_at(23, 15, 5), c.shown) << c.depth;
        if (c.writes > 0) {
            EXPECT_TRUE(host.attrs_are(15, 23, 27, 0x1F));
        }
        free_dir_table();
    }
}

TEST_F(ScanWalk, TheTableHolds2048DirectoriesAndNotOneMore) {
    // One fewer than the slots, because the root takes the first row.
    for (int i = 1; i < dir_table_slots; ++i) tree.dir('D' + std::to_string(i));
    EXPECT_EQ(walk(), 2047);
    EXPECT_EQ(dir_count, 2048);
    free_dir_table();

    tree.dir("D2048");
    EXPECT_EQ(walk(), -1);
    // No row for the 2,049th: the counter never left the table.
    EXPECT_EQ(dir_count, 2048);
    // The last slot still holds a complete row.
    EXPECT_NE(dir_table[2047]->name, nullptr);
}

TEST_F(ScanWalk, HeapFailureAtTheRowOrTheNameStopsEverythingAbove) {
    tree.file("0.TXT", "1");
    tree.file("A/B/C.TXT", "22");
    tree.file("A/F.TXT", "333");
    tree.file("Z.TXT", "4444");
    // Room for the table and the first two rows with their names ("C:\" and "C:\A\").
    const std::size_t two_rows = 2 * sizeof(DirEntry) + 4 + 6;
    for (const bool name_fails : {false, true}) {
        const std::size_t table = dir_table_slots * sizeof(DirEntry*);
        // With no more room the third row itself is refused and its slot stays null; with room for
        // one DirEntry more the row is made and only its name is refused. dir_count is 3 both
        // times, so freeing has to cope with either.
        host.leave_heap_free(table + two_rows + (name_fails ? sizeof(DirEntry) : 0));

        EXPECT_EQ(walk(), -1);
        host.set_heap_budget(std::nullopt);
        ASSERT_EQ(dir_count, 3);
        EXPECT_EQ(std::string(dir_table[0]->name), "C:\\");
        EXPECT_EQ(std::string(dir_table[1]->name), "C:\\A\\");
        if (name_fails) {
            ASSERT_NE(dir_table[2], nullptr);
            EXPECT_EQ(dir_table[2]->name, nullptr);
        } else {
            EXPECT_EQ(dir_table[2], nullptr);
        }
        // Only what came before B: 0.TXT, never F.TXT or Z.TXT.
        EXPECT_EQ(dir_table[0]->files, 1);
        // F.TXT comes after B in A's folder, and the failure in B ends A's walk before reaching
        // it.
        EXPECT_EQ(dir_table[1]->files, 0);
        EXPECT_EQ(total_files, 1);
        EXPECT_EQ(total_bytes, 1);
        free_dir_table();
        EXPECT_EQ(pf::heap_blocks_in_use(), 0u) << name_fails;
    }
}

TEST_F(ScanWalk, NameWidthNeverShrinks) {
    const std::string deep = "LEVEL001/LEVEL002/LEVEL003/LEVEL004/LEVEL005/LEVEL006";
    tree.dir(deep);
    EXPECT_EQ(name_width, 10);
    walk();
    // "C:\", the 53 characters of the path and a closing backslash: 57.
    EXPECT_EQ(name_width, 3 + deep.size() + 1);
    free_dir_table();

    test_support::FixtureDir small;
    small.dir("SHORT");
    host.mount('C', small.path());
    walk();
    // "C:\SHORT\" needs only 9, but neither freeing the rows nor a new walk lowers the width.
    EXPECT_EQ(name_width, 3 + deep.size() + 1);
}

TEST_F(ScanWalk, TotalsStopAtTheirLargestValues) {
    tree.file("ONE.TXT", "1");
    tree.file("TWO.TXT", "22");
    // Set by hand and walked without the helper, which would clear them. 65,534 + 2 files and
    // INT32_MAX - 2 + 3 bytes each pass the limit by one. The fields are 64 bits wide, so the stop
    // comes from the code and not from the type.
    total_files = 65534;
    total_bytes = INT32_MAX - 2;
    allocate_dir_table();
    EXPECT_EQ(walk_directory("C:\\", result, progress), 0);
    EXPECT_EQ(total_files, 65535);
    EXPECT_EQ(total_bytes, INT32_MAX);
    // The row's own counts are not affected by the totals reaching their limit.
    EXPECT_EQ(dir_table[0]->files, 2);
    EXPECT_EQ(dir_table[0]->bytes, 3);
}

}  // namespace
}  // namespace vantro::scan
