// A folder's refresh after the tree changed: its subtree as a fresh scan finds it, every other row
// as it was scanned, the folders above, the grand totals and the listed rows brought up to date;
// a folder gone or shut; the heap running out half-way, which must leave the scan as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/pc/heap_control.h"
#include "scan/dir_scan.h"
#include "scan/dir_table.h"
#include "scan/scan_answer.h"
#include "scan/subtree_refresh.h"
#include "tests/scenario/faults_support.h"
#include "tests/scenario/lfn_support.h"
#include "tests/support/headless_host.h"
#include "ui/text.h"

namespace vantro::scan {
namespace {

namespace fs = std::filesystem;
using test_support::scan_answer;
using test_support::FixtureDir;
using test_support::HeadlessHost;

// A row as a scan leaves it, its parent named by path.
struct Row {
    std::string path;
    int64_t files, bytes, files_below, bytes_below;
    int32_t depth;
    std::string parent;
    bool unreadable;
    bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Row& r) {
    return out << r.path << " {" << r.files << ", " << r.bytes << " / " << r.files_below << ", " << r.bytes_below
               << ", depth " << r.depth << ", in " << r.parent << (r.unreadable ? ", unreadable" : "") << "}";
}

// The rows in walk order; every parent index a row before its own.
std::vector<Row> rows_of(const ScanResult& result) {
    std::vector<Row> rows;
    for (int32_t i = 0; i < result.dir_count; ++i) {
        const DirEntry& row = *result.dir_table[i];
        std::string parent = "-";
        if (row.parent != no_parent) {
            EXPECT_GE(row.parent, 0) << row.name;
            EXPECT_LT(row.parent, i) << row.name;
            if (row.parent >= 0 && row.parent < i) parent = result.dir_table[row.parent]->name;
        }
        rows.push_back({row.name, row.files, row.bytes, row.files_below, row.bytes_below, row.depth, parent, row.unreadable});
    }
    return rows;
}

std::vector<std::string> listed_paths(const ScanResult& result) {
    std::vector<std::string> paths;
    for (int32_t i = 0; i < result.listed_count; ++i) paths.emplace_back(result.listed_row(i).name);
    return paths;
}

bool starts_with(const std::string& path, const std::string& prefix) { return path.compare(0, prefix.size(), prefix) == 0; }

int32_t row_named(const ScanResult& result, const std::string& path) {
    for (int32_t i = 0; i < result.dir_count; ++i)
        if (result.dir_table[i]->name == path) return i;
    ADD_FAILURE() << "no row " << path;
    return -1;
}

// What a refresh of `folder` must give: the rows scanned `before`, with those below `folder`
// (itself among them) replaced by a fresh scan's, and the folders above summed again.
std::vector<Row> spliced(const std::vector<Row>& before, const std::vector<Row>& fresh, const std::string& folder) {
    std::vector<Row> rows;
    const auto inside = [&](const Row& r) { return starts_with(r.path, folder); };
    bool placed = false;
    for (const Row& r : before) {
        if (!inside(r)) {
            rows.push_back(r);
            continue;
        }
        if (placed) continue;
        placed = true;
        std::copy_if(fresh.begin(), fresh.end(), std::back_inserter(rows), inside);
    }
    for (Row& above : rows) {
        if (!starts_with(folder, above.path) || above.path == folder) continue;
        above.files_below = above.bytes_below = 0;
        for (const Row& r : rows) {
            if (!starts_with(r.path, above.path)) continue;
            above.files_below += r.files;
            above.bytes_below += r.bytes;
        }
    }
    return rows;
}

// The listed rows, their totals and summary as a scan would take them from `result`'s rows.
void expect_listing_of_rows(const ScanResult& result) {
    std::vector<std::string> paths;
    int64_t files = 0;
    int64_t bytes = 0;
    ListedSummary summary;
    for (int32_t i = 0; i < result.dir_count; ++i) {
        const DirEntry& row = *result.dir_table[i];
        paths.emplace_back(row.name);
        files += row.files;
        bytes += row.bytes;
        summary.unreadable += row.unreadable ? 1 : 0;
        summary.most_files = std::max(summary.most_files, row.files);
        summary.most_bytes = std::max(summary.most_bytes, row.bytes);
        summary.widest_path = std::max(summary.widest_path, static_cast<uint32_t>(paths.back().size()));
        EXPECT_GE(result.name_width, paths.back().size());
    }
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(listed_paths(result), paths);
    EXPECT_EQ(result.total_files, files);
    EXPECT_EQ(result.total_bytes, bytes);
    EXPECT_EQ(result.listed_summary.unreadable, summary.unreadable);
    EXPECT_EQ(result.listed_summary.most_files, summary.most_files);
    EXPECT_EQ(result.listed_summary.most_bytes, summary.most_bytes);
    EXPECT_EQ(result.listed_summary.widest_path, summary.widest_path);
}

// Everything a scan's reader sees, held against another scan of the same tree.
void expect_same_scan(const ScanResult& result, const ScanResult& fresh) {
    EXPECT_EQ(rows_of(result), rows_of(fresh));
    EXPECT_EQ(listed_paths(result), listed_paths(fresh));
    EXPECT_EQ(result.total_files, fresh.total_files);
    EXPECT_EQ(result.total_bytes, fresh.total_bytes);
    EXPECT_EQ(result.listed_summary.unreadable, fresh.listed_summary.unreadable);
    EXPECT_EQ(result.listed_summary.most_files, fresh.listed_summary.most_files);
    EXPECT_EQ(result.listed_summary.most_bytes, fresh.listed_summary.most_bytes);
    EXPECT_EQ(result.listed_summary.widest_path, fresh.listed_summary.widest_path);
}

// The tree every case starts from: folders at three depths, an empty one, files at each level.
void make_start_tree(const FixtureDir& tree) {
    tree.file("r.txt", "r");
    tree.file("A/f.txt", std::string(10, 'a'));
    tree.file("A/X/x.txt", "xxx");
    tree.file("A/X/DEEP/d.txt", "dddd");
    tree.dir("A/Y");
    tree.file("B/b.txt", "bbbbb");
    tree.file("B/Z/z.txt", "zzzzzz");
    tree.file("C/c.txt", "ccccccc");
    // The rows' widest figures stand here, so that a refresh elsewhere takes its rows' measure
    // out of the summary and puts the new ones' in.
    tree.file("C/THE-WIDEST-FOLDER-OF-ALL/w1.txt", std::string(50, 'w'));
    tree.file("C/THE-WIDEST-FOLDER-OF-ALL/w2.txt", "w");
    // Everyone may pass through, so that the user nobody reads what root made.
    for (const auto& entry : fs::recursive_directory_iterator(tree.path()))
        if (entry.is_directory()) fs::permissions(entry.path(), fs::perms(0755));
    fs::permissions(tree.path(), fs::perms(0755));
}

// A host in Linux mode on the start tree, which is scanned with `answer` after its path.
struct ScannedTree {
    explicit ScannedTree(const std::string& answer) {
        make_start_tree(tree);
        host.use_linux_mode(tree.path());
        root = test_support::host_folder(tree.path());
        outcome = scan_answer(host.state.scan, root + answer);
    }
    HeadlessHost host;
    FixtureDir tree;
    std::string root;  // with its closing '/'
    ScanOutcome outcome;
};

struct RefreshCase {
    const char* what;
    const char* answer;  // after the fixture's path: "" for all of it, or a wildcard
    const char* folder;  // the row refreshed, after the fixture's path ("" for the scanned folder)
    std::function<void(const FixtureDir&)> change;
    bool changed_elsewhere;  // outside `folder`, which the refresh must not pick up
    bool as_user;            // refreshed (and scanned afresh) as the user nobody
    RefreshOutcome outcome;
};

const RefreshCase refresh_cases[] = {
    {"folders and files added and removed inside and outside", "", "A/",
     [](const FixtureDir& t) {
         t.file("A/NEW/n.txt", std::string(11, 'n'));
         fs::remove_all(t / "A/X/DEEP");
         t.file("A/Y/q.txt", std::string(12, 'q'));
         fs::remove(t / "A/f.txt");
         t.file("B/more.txt", std::string(13, 'm'));
         t.file("C/EXTRA/e.txt", std::string(14, 'e'));
         fs::remove_all(t / "B/Z");
     },
     true, false, RefreshOutcome::refreshed},
    {"the scanned folder itself", "", "",
     [](const FixtureDir& t) {
         t.file("A/NEW/n.txt", "n");
         fs::remove_all(t / "B");
         t.file("D/E/F/g.txt", "gg");
         t.file("r2.txt", "rr");
     },
     false, false, RefreshOutcome::refreshed},
    {"an empty folder that gains a tree", "", "A/Y/",
     [](const FixtureDir& t) {
         t.file("A/Y/P/Q/R/s.txt", std::string(300, 's'));
         t.file("A/Y/P/t.txt", "t");
     },
     false, false, RefreshOutcome::refreshed},
    {"the last row in walk order", "", "C/",
     [](const FixtureDir& t) {
         t.file("C/C1/one.txt", "1");
         t.file("C/C2/two.txt", "22");
         fs::remove(t / "C/c.txt");
         fs::remove_all(t / "C/THE-WIDEST-FOLDER-OF-ALL");  // the summary's widest figures with it
         t.file("A/X/later.txt", "later");
     },
     true, false, RefreshOutcome::refreshed},
    {"a folder removed", "", "A/X/", [](const FixtureDir& t) { fs::remove_all(t / "A/X"); }, false, false,
     RefreshOutcome::gone},
    {"a folder replaced by a file", "", "A/X/",
     [](const FixtureDir& t) {
         fs::remove_all(t / "A/X");
         t.file("A/X", "now a file");
     },
     true, false, RefreshOutcome::gone},
    {"the scanned folder removed", "", "", [](const FixtureDir& t) { fs::remove_all(t.path()); }, false, false,
     RefreshOutcome::gone},
    {"one start of a wildcard scan", "*", "B/",
     [](const FixtureDir& t) {
         t.file("B/W/w.txt", "w");
         fs::remove_all(t / "B/Z");
     },
     false, false, RefreshOutcome::refreshed},
    {"a folder that can no longer be read", "", "A/X/",
     [](const FixtureDir& t) {
         t.file("A/X/x2.txt", "x2");
         fs::permissions(t / "A/X", fs::perms::none);
     },
     false, true, RefreshOutcome::refreshed},
};

TEST(SubtreeRefresh, TheFolderIsReadAgainAndNothingElse) {
    for (const RefreshCase& c : refresh_cases) {
        SCOPED_TRACE(c.what);
        ScannedTree scanned(c.answer);
        ASSERT_EQ(scanned.outcome, ScanOutcome::listed);
        const FixtureDir& tree = scanned.tree;
        const std::string& root = scanned.root;
        ScanResult& result = scanned.host.state.scan;
        const std::vector<Row> before = rows_of(result);
        const uint32_t width_before = result.name_width;
        const std::size_t blocks_before = platform::heap_blocks_in_use();
        const int32_t row = row_named(result, root + c.folder);
        ASSERT_GE(row, 0);

        c.change(tree);
        std::optional<test_support::WithoutRootRights> user;
        if (c.as_user) {
            user.emplace();
            if (!user->bits_apply()) continue;  // permission bits do not stop this process
        }
        ASSERT_EQ(refresh_subtree(result, row, {}), c.outcome);

        // Linux mode's rows are one block each; the table and the order stay one block each.
        EXPECT_EQ(platform::heap_blocks_in_use(), blocks_before - before.size() + static_cast<std::size_t>(result.dir_count));
        EXPECT_GE(result.name_width, width_before);
        expect_listing_of_rows(result);
        ScanResult fresh;
        const bool tree_left = fs::exists(tree.path());
        if (tree_left) {
            ASSERT_EQ(scan_answer(fresh, root + c.answer), ScanOutcome::listed);
        }
        EXPECT_EQ(rows_of(result), spliced(before, rows_of(fresh), root + c.folder));
        if (c.outcome == RefreshOutcome::refreshed) {
            EXPECT_EQ(result.dir_table[row]->name, root + c.folder);
        }
        if (c.changed_elsewhere) {
            EXPECT_NE(rows_of(result), rows_of(fresh));
        } else if (tree_left) {
            expect_same_scan(result, fresh);
        }
        if (!c.changed_elsewhere && tree_left && !c.as_user && *c.answer == '\0') {
            // And against a count that is none of the program's.
            int64_t files = 0;
            int64_t bytes = 0;
            for (const auto& [path, own] : test_support::count_tree(root)) {
                files += own.files;
                bytes += own.bytes;
            }
            EXPECT_EQ(result.dir_table[0]->files_below, files);
            EXPECT_EQ(result.dir_table[0]->bytes_below, bytes);
            EXPECT_EQ(result.total_files, files);
            EXPECT_EQ(result.total_bytes, bytes);
        }
        if (c.as_user) {
            const DirEntry& shut = *result.dir_table[row];
            EXPECT_TRUE(shut.unreadable);
            EXPECT_EQ(shut.files, 0);
            EXPECT_EQ(shut.files_below, 0);
            EXPECT_TRUE(row + 1 == result.dir_count || result.dir_table[row + 1]->depth <= shut.depth);
        }
        user.reset();
        if (c.as_user) fs::permissions(tree / "A/X", fs::perms(0755));
    }
}

// Every allocation the refresh makes failing in turn: each failure leaves the scan as it was and
// takes nothing from the heap; the first refresh with room enough is a fresh scan. The wide case
// makes both the walk's table and the scan's grow.
TEST(SubtreeRefresh, RunningOutOfMemoryLeavesTheScanAsItWas) {
    struct OutOfMemoryCase {
        const char* what;
        std::function<void(const FixtureDir&)> change;
        std::size_t step;  // of the room left on the heap, from none up
    };
    const OutOfMemoryCase cases[] = {
        {"a few folders", [](const FixtureDir& t) {
             t.file("A/NEW/ONE/n.txt", "n");
             fs::remove_all(t / "A/X/DEEP");
         }, 40},
        {"past the table's first slots", [](const FixtureDir& t) {
             for (int i = 0; i < dir_table_slots + 50; ++i) fs::create_directories(t / "A/W" / std::to_string(i));
         }, 4096},
    };
    for (const OutOfMemoryCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScannedTree scanned("");
        ASSERT_EQ(scanned.outcome, ScanOutcome::listed);
        const std::string& root = scanned.root;
        ScanResult& result = scanned.host.state.scan;
        c.change(scanned.tree);
        const std::vector<Row> rows = rows_of(result);
        const std::vector<std::string> listed = listed_paths(result);
        const int64_t files = result.total_files;
        const uint32_t width = result.name_width;
        const std::size_t blocks = platform::heap_blocks_in_use();
        const int32_t row = row_named(result, root + "A/");
        int failures = 0;
        for (std::size_t room = 0;; room += c.step) {
            ASSERT_LT(room, std::size_t{16} << 20);
            scanned.host.leave_heap_free(room);
            const RefreshOutcome outcome = refresh_subtree(result, row, {});
            scanned.host.set_heap_budget(std::nullopt);
            if (outcome == RefreshOutcome::refreshed) break;
            ASSERT_EQ(outcome, RefreshOutcome::out_of_memory) << room;
            ++failures;
            ASSERT_EQ(rows_of(result), rows) << room;
            ASSERT_EQ(listed_paths(result), listed) << room;
            ASSERT_EQ(result.total_files, files);
            ASSERT_EQ(result.name_width, width);
            ASSERT_EQ(platform::heap_blocks_in_use(), blocks) << room;
        }
        EXPECT_GT(failures, 2);
        ScanResult fresh;
        ASSERT_EQ(scan_answer(fresh, root), ScanOutcome::listed);
        expect_same_scan(result, fresh);
    }
}

// DOS mode's scans, though the refresh is Linux mode's: a wildcard's rows filtered after the walk,
// and sums that stop at DOS's largest values, which no subtraction can take apart.
TEST(SubtreeRefresh, DosModesFilteredAndCappedScansRefreshAsAFreshScanFinds) {
    struct DosCase {
        const char* what;
        const char* answer;
        std::function<void(const FixtureDir&)> before_scan;
        std::function<void(const FixtureDir&)> change;
    };
    const auto sized = [](const fs::path& path, off_t size) {
        test_support::write_file(path, "");
        ASSERT_EQ(::truncate(path.c_str(), size), 0) << path;
    };
    const DosCase cases[] = {
        {"a wildcard's rows", "D:\\A*", [](const FixtureDir&) {},
         [](const FixtureDir& t) {
             t.file("A/N/M/m.txt", "m");
             fs::remove_all(t / "A/X");
             t.file("A/f2.txt", "ff");
         }},
        {"sums past 2,147,483,647 bytes", "D:\\", [&](const FixtureDir& t) { sized(t / "B/BIG.DAT", 2'200'000'000); },
         [&](const FixtureDir& t) {
             sized(t / "A/X/HUGE.DAT", 2'100'000'000);
             sized(t / "A/Y/MORE.DAT", 700'000'000);
             fs::remove_all(t / "A/X/DEEP");
         }},
    };
    for (const DosCase& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessHost host;
        FixtureDir tree;
        make_start_tree(tree);
        c.before_scan(tree);
        host.mount('D', tree.path());
        ScanResult& result = host.state.scan;
        ASSERT_EQ(scan_answer(result, c.answer), ScanOutcome::listed);
        c.change(tree);
        ASSERT_EQ(refresh_subtree(result, row_named(result, "D:\\A\\"), {}), RefreshOutcome::refreshed);
        ScanResult fresh;
        ASSERT_EQ(scan_answer(fresh, c.answer), ScanOutcome::listed);
        expect_same_scan(result, fresh);
        if (c.answer[3] != '\0') {
            EXPECT_LT(result.listed_count, result.dir_count);  // only A's rows pass the filter
        } else {
            EXPECT_EQ(result.dir_table[0]->bytes_below, dos_largest_bytes);
        }
    }
}

// A row that is none of the scan's is refused without a read.
TEST(SubtreeRefresh, ARowOutsideTheTableIsRefused) {
    ScannedTree scanned("");
    ScanResult none;
    EXPECT_EQ(refresh_subtree(none, 0, {}), RefreshOutcome::no_such_row);
    ScanResult& result = scanned.host.state.scan;
    ASSERT_EQ(scanned.outcome, ScanOutcome::listed);
    const std::vector<Row> rows = rows_of(result);
    for (const int32_t row : {-1, result.dir_count, INT32_MAX}) EXPECT_EQ(refresh_subtree(result, row, {}), RefreshOutcome::no_such_row);
    EXPECT_EQ(rows_of(result), rows);
}

}  // namespace
}  // namespace vantro::scan
