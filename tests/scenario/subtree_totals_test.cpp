// Each row's parent, depth and totals of everything below it, held against an independent count
// of seeded trees in both modes; in DOS mode the sums stop at DOS's largest values.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "scan/dir_scan.h"
#include "scan/dir_table.h"
#include "scan/scan_answer.h"
#include "tests/scenario/lfn_support.h"
#include "tests/support/headless_host.h"
#include "ui/text.h"

namespace vantro::scan {
namespace {

namespace fs = std::filesystem;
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
// path as the count names it) and against its parent row.
void expect_rows_match(const ScanResult& result, const TreeCount& count, char separator,
                       const std::function<std::string(const std::string&)>& key) {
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
        if (i == 0) {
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

ScanOutcome scan(ScanResult& result, const std::string& answer) {
    ui::copy_text(result.scan_spec, answer.c_str());
    ScanStart start;
    if (!normalise_scan_spec(result.scan_spec) || !find_scan_start(result.scan_spec, start)) return ScanOutcome::no_table;
    return build_dir_table(result, start);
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
                ASSERT_EQ(scan(host.state.scan, linux_mode ? root : "D:\\"), ScanOutcome::listed);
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

}  // namespace
}  // namespace vantro::scan
