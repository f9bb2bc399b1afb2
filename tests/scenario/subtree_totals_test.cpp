// Each row's parent, depth and totals of everything below it, held against an independent count
// of seeded trees in both modes; in DOS mode the sums stop at DOS's largest values. Linux mode's
// disk usage and the report's Total column against the same count.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "report/report_body.h"
#include "scan/dir_scan.h"
#include "scan/dir_table.h"
#include "scan/figures.h"
#include "scan/scan_answer.h"
#include "tests/scenario/faults_support.h"
#include "tests/scenario/lfn_support.h"
#include "tests/support/headless_host.h"
#include "ui/text.h"

namespace vantro::scan {
namespace {

namespace fs = std::filesystem;
using test_support::scan_answer;
using test_support::DiskCount;
using test_support::TreeCount;

// Names DOS keeps as they are, so that a row's DOS path is its host path in capitals.
constexpr const char* names[] = {"A", "BIN", "DATA", "SRC", "X1", "OLD", "LIB", "Z"};

// A tree shaped by `seed`: up to five levels of random width, each folder with a few files of
// random sizes; with `huge`, files of up to 700 MB (sparse), so that sums pass 2,147,483,647.
void make_tree(const fs::path& root, unsigned seed, bool huge) {
    std::mt19937 random(seed);
    const auto pick = [&](unsigned n) { return static_cast<int64_t>(random() % n); };
    std::vector<std::pair<fs::path, int>> folders{{root, 0}};
    for (int made = 0; made < 60; ++made) {
        const auto& [parent, depth] = folders[static_cast<std::size_t>(pick(static_cast<unsigned>(folders.size())))];
        if (depth == 5) continue;
        const fs::path folder = parent / names[pick(std::size(names))];
        if (fs::exists(folder)) continue;
        fs::create_directory(folder);
        folders.emplace_back(folder, depth + 1);
    }
    int file = 0;
    for (const auto& [folder, depth] : folders) {
        for (int64_t files = pick(5); files > 0; --files) {
            const fs::path path = folder / ("F" + std::to_string(file++) + ".DAT");
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0) << path;
            ASSERT_EQ(ftruncate(fd, huge ? pick(700'000'000) : pick(5000)), 0);
            ::close(fd);
        }
    }
}

struct Totals {
    int64_t files = 0;
    int64_t bytes = 0;
    bool operator==(const Totals&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Totals& t) { return out << "{" << t.files << ", " << t.bytes << "}"; }

// What lies below each folder of `count` (keys are paths ending in '/'): its own and every folder's
// whose path it starts, each sum stopped at its largest value.
std::map<std::string, Totals> below_each(const TreeCount& count, const SumLimits& largest) {
    std::map<std::string, Totals> below;
    for (const auto& [path, own] : count) {
        Totals sum;
        for (const auto& [other, figures] : count) {
            if (other.compare(0, path.size(), path) != 0) continue;
            sum.files += figures.files;
            sum.bytes += figures.bytes;
        }
        below[path] = {std::min(sum.files, largest.files), std::min(sum.bytes, largest.bytes)};
    }
    return below;
}

// The folder that holds `path` (a path ending in its separator).
std::string parent_of(const std::string& path, char separator) {
    const std::size_t end = path.find_last_of(separator, path.size() - 2);
    return path.substr(0, end + 1);
}

// The scan of `answer` in `result`, each of its rows held against `count` (by `key`, the row's
// path as the count names it) and against its parent row; `starts` walks (a wildcard's folders)
// each begin with a row of no parent.
void expect_rows_match(const ScanResult& result, const TreeCount& count, char separator,
                       const std::function<std::string(const std::string&)>& key, int starts = 1) {
    const SumLimits largest = sum_limits();
    const std::map<std::string, Totals> below = below_each(count, largest);
    ASSERT_EQ(result.dir_count, static_cast<int32_t>(count.size()));
    for (int32_t i = 0; i < result.dir_count; ++i) {
        const DirEntry& row = *result.dir_table[i];
        SCOPED_TRACE(row.name);
        const std::string path = key(row.name);
        ASSERT_EQ(below.count(path), 1u);
        EXPECT_EQ((Totals{row.files_below, row.bytes_below}), below.at(path));
        const auto& own = count.at(path);
        EXPECT_EQ((Totals{row.files, row.bytes}), (Totals{std::min(own.files, largest.files), std::min(own.bytes, largest.bytes)}));
        if (i == 0 || (row.parent == no_parent && --starts > 0)) {
            EXPECT_EQ(row.parent, no_parent);
            EXPECT_EQ(row.depth, 0);
            continue;
        }
        // Walk order: a parent's row comes before its folders'.
        ASSERT_GE(row.parent, 0);
        ASSERT_LT(row.parent, i);
        const DirEntry& parent = *result.dir_table[row.parent];
        EXPECT_EQ(std::string(parent.name), parent_of(row.name, separator));
        EXPECT_EQ(row.depth, parent.depth + 1);
    }
}

// In both modes, on trees of every seed, small and huge: each row against the count of its folder
// on the host. In DOS mode the tree is drive D:, and D:\SRC\A\ is the host's <root>SRC/A/.
TEST(SubtreeTotals, EachRowSumsWhatLiesBelowItUpToTheModesLargestValues) {
    for (const bool linux_mode : {true, false}) {
        for (const unsigned seed : {1u, 2u, 3u}) {
            for (const bool huge : {false, true}) {
                SCOPED_TRACE(std::string(linux_mode ? "Linux" : "DOS") + " mode, seed " + std::to_string(seed) +
                             (huge ? ", huge" : ""));
                test_support::HeadlessHost host;
                test_support::FixtureDir tree;
                make_tree(tree.path(), seed, huge);
                const std::string root = test_support::host_folder(tree.path());
                if (linux_mode) {
                    host.use_linux_mode(tree.path());
                } else {
                    host.mount('D', tree.path());
                }
                ASSERT_EQ(scan_answer(host.state.scan, linux_mode ? root : "D:\\"), ScanOutcome::listed);
                const auto host_path = [&](const std::string& path) {
                    if (linux_mode) return path;
                    std::string on_host = root + path.substr(3);
                    std::replace(on_host.begin(), on_host.end(), '\\', '/');
                    return on_host;
                };
                expect_rows_match(host.state.scan, test_support::count_tree(root), linux_mode ? '/' : '\\', host_path);
                // DOS's sums stop at its largest value; Linux mode's hold the whole of a huge tree.
                if (huge) {
                    const int64_t total = host.state.scan.dir_table[0]->bytes_below;
                    if (linux_mode) {
                        EXPECT_GT(total, dos_largest_bytes);
                    } else {
                        EXPECT_EQ(total, dos_largest_bytes);
                    }
                }
            }
        }
    }
}

// A file of `data` bytes written at `offset` (the rest of `size` a hole).
void write_at(const fs::path& path, int64_t size, int64_t offset, std::size_t data) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path;
    const std::string bytes(data, 'd');
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), offset), static_cast<ssize_t>(bytes.size()));
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

// What disk usage must get right, added to a tree of make_tree (whose files are all holes): files
// with data, a sparse file with one block of data, a file with names in two top folders (A and
// DATA, so that a wildcard takes both) and a third beside the first, a file with a second name
// deeper down, and a folder that cannot be read, with a file inside.
void add_disk_cases(const fs::path& root, unsigned seed) {
    std::mt19937 random(seed);
    for (const char* folder : {"A", "DATA", "A/SRC", "SHUT"}) fs::create_directories(root / folder);
    int file = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_directory()) continue;
        const std::size_t bytes = random() % 20000;
        write_at(entry.path() / ("D" + std::to_string(file++) + ".DAT"), static_cast<int64_t>(bytes), 0, bytes);
    }
    write_at(root / "A/SPARSE.DAT", 50'000'000, 20'000'000, 1);
    write_at(root / "A/SRC/LINKED.DAT", 30'000, 0, 30'000);
    fs::create_hard_link(root / "A/SRC/LINKED.DAT", root / "DATA/SECOND.DAT");
    fs::create_hard_link(root / "A/SRC/LINKED.DAT", root / "A/SRC/THIRD.DAT");
    write_at(root / "Z0.DAT", 9'000, 0, 9'000);
    fs::create_hard_link(root / "Z0.DAT", root / "A/SRC/Z0.DAT");
    fs::permissions(root / "SHUT", fs::perms::none);
    fs::permissions(root, fs::perms(0755));
}

// What lies below each folder of `count`: its own and every folder's whose path it starts.
DiskCount below_each(const DiskCount& count) {
    DiskCount below;
    for (const auto& [path, own] : count)
        for (const auto& [other, disk] : count)
            if (other.compare(0, path.size(), path) == 0) below[path] += disk;
    return below;
}

// The figures at the start of each directory row of a Linux mode report (Files, Size, Total,
// Files below), by the row's path, its last word; the rows end where the first empty line after
// the headings is.
std::map<std::string, std::vector<std::string>> report_rows(const std::string& report) {
    std::map<std::string, std::vector<std::string>> rows;
    std::istringstream lines(report);
    std::string line;
    for (int skipped = 0; skipped < 3 && std::getline(lines, line); ++skipped) {}
    while (std::getline(lines, line) && !line.empty()) {
        std::vector<std::string> words;
        std::istringstream split(line);
        for (std::string word; split >> word;) words.push_back(word);
        if (words.size() < 5) continue;
        rows[words.back()] = std::vector<std::string>(words.begin(), words.begin() + 4);
    }
    return rows;
}

std::string thousands(int64_t value) {
    std::string digits = std::to_string(value);
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

std::string report_of(const ScanResult& result, Figures figures, const fs::path& path) {
    platform::DosFilePtr file(platform::lfn_open(path.c_str(), "wb"));
    EXPECT_NE(file, nullptr);
    if (file == nullptr) return {};
    EXPECT_EQ(report::write_report_body(file.get(), result, false, figures), report::ReportOutcome::written);
    file.reset();
    return test_support::read_host_file(path);
}

// Disk usage in Linux mode, whole and through a wildcard: each row's own and below against the
// count (a file of several names once, at its first name in walk order; a sparse file by its
// blocks; an unreadable folder nothing), the grand total the listed rows' own, and the report's
// Total column in both units, its sizes held against the count of names. DOS mode sums none.
TEST(SubtreeTotals, DiskUsageCountsEachFileOnceAtItsFirstNameAndTheReportShowsBoth) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        for (const bool wildcard : {false, true}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + (wildcard ? ", wildcard" : ""));
            test_support::HeadlessHost host;
            test_support::FixtureDir tree, out;
            make_tree(tree.path(), seed, false);
            add_disk_cases(tree.path(), seed);
            const std::string root = test_support::host_folder(tree.path());
            host.use_linux_mode(tree.path());
            ScanResult& result = host.state.scan;
            DiskCount disk;
            TreeCount count;
            {
                const test_support::WithoutRootRights user;
                ASSERT_EQ(scan_answer(result, wildcard ? root + "*A*" : root), ScanOutcome::listed);
                // "*A*" takes A and DATA of the top folders, in that order, and all below them.
                std::vector<std::string> starts{root};
                if (wildcard) starts = {root + "A/", root + "DATA/"};
                disk = test_support::count_disk(starts);
                for (const std::string& start : starts) count.merge(test_support::count_tree(start));
                if (user.bits_apply() && !wildcard) {
                    const auto shut = std::find_if(result.dir_table, result.dir_table + result.dir_count,
                                                   [&](const DirEntry* row) { return row->name == root + "SHUT/"; });
                    ASSERT_NE(shut, result.dir_table + result.dir_count);
                    EXPECT_TRUE((*shut)->unreadable);
                    EXPECT_EQ(disk.at(root + "SHUT/"), 0);
                }
            }
            expect_rows_match(result, count, '/', [](const std::string& path) { return path; }, wildcard ? 2 : 1);
            const DiskCount below = below_each(disk);
            int64_t total = 0;
            for (int32_t i = 0; i < result.dir_count; ++i) {
                const DirEntry& row = *result.dir_table[i];
                SCOPED_TRACE(row.name);
                ASSERT_EQ(disk.count(row.name), 1u);
                EXPECT_EQ(row.disk_bytes, disk.at(row.name));
                EXPECT_EQ(row.disk_below, below.at(row.name));
                total += row.disk_bytes;
            }
            EXPECT_EQ(result.total_disk, total);
            // The linked file's blocks count in A/SRC/, where its first name is, not in DATA/.
            EXPECT_GT(below.at(root + "A/SRC/"), 30'000);
            EXPECT_LT(below.at(root + "DATA/"), below_each(test_support::count_disk({root + "DATA/"})).at(root + "DATA/"));

            for (const Figures figures : {Figures::sizes, Figures::disk_usage}) {
                SCOPED_TRACE(figures == Figures::sizes ? "sizes" : "disk usage");
                const auto rows = report_rows(report_of(result, figures, out / "report.txt"));
                ASSERT_EQ(rows.size(), count.size());
                for (const auto& [path, own] : count) {
                    SCOPED_TRACE(path);
                    ASSERT_EQ(rows.count(path), 1u);
                    int64_t files_below = 0, bytes_below = 0;
                    for (const auto& [other, figures_of] : count) {
                        if (other.compare(0, path.size(), path) != 0) continue;
                        files_below += figures_of.files;
                        bytes_below += figures_of.bytes;
                    }
                    const bool sizes = figures == Figures::sizes;
                    EXPECT_EQ(rows.at(path), (std::vector<std::string>{
                                                 thousands(own.files), thousands(sizes ? own.bytes : disk.at(path)),
                                                 thousands(sizes ? bytes_below : below.at(path)),
                                                 thousands(files_below)}));
                }
            }
        }
    }
    // DOS mode: no figure of disk usage at all.
    test_support::HeadlessHost host;
    test_support::FixtureDir tree;
    make_tree(tree.path(), 1, false);
    add_disk_cases(tree.path(), 1);
    host.mount('D', tree.path());
    ASSERT_EQ(scan_answer(host.state.scan, "D:\\"), ScanOutcome::listed);
    EXPECT_EQ(host.state.scan.total_disk, 0);
    for (int32_t i = 0; i < host.state.scan.dir_count; ++i) {
        EXPECT_EQ(host.state.scan.dir_table[i]->disk_bytes, 0);
        EXPECT_EQ(host.state.scan.dir_table[i]->disk_below, 0);
    }
}

}  // namespace
}  // namespace vantro::scan
