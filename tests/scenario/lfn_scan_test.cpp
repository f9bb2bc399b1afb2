// The scan in Linux mode on the host's own folders: every folder's files and bytes against an
// independent count of the same tree, whatever its names, its size, its depth and its rights; the
// prompt's answer as a real host path; a wildcard that narrows the walk; every file of a folder
// in the file list; and memory or descriptors running short.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos/dos_control.h"
#include "platform/pc/heap_control.h"
#include "platform/platform.h"
#include "scan/dir_scan.h"
#include "scan/dir_table.h"
#include "scan/file_list.h"
#include "scan/scan_answer.h"
#include "tests/scenario/faults_support.h"
#include "tests/scenario/lfn_support.h"
#include "tests/support/file_times.h"
#include "tests/support/headless_host.h"
#include "ui/text.h"

namespace vantro::scan {
namespace {

namespace fs = std::filesystem;
namespace pf = vantro::platform;
using test_support::FolderCount;
using test_support::TreeCount;

class LfnScan : public test_support::LinuxModeTest {
protected:
    void TearDown() override {
        free_dir_table();
        free_file_table();
        EXPECT_EQ(pf::heap_blocks_in_use(), 0u);
    }

    // The answer scanned as the scan command scans it, without its screen.
    ScanOutcome scan(const std::string& answer) {
        EXPECT_TRUE(ui::copy_text(scan_spec, answer.c_str())) << answer;
        ScanStart start;
        if (!normalise_scan_spec(scan_spec) || !find_scan_start(scan_spec, start)) {
            ADD_FAILURE() << "refused: " << answer;
            return ScanOutcome::no_table;
        }
        return build_dir_table(result, start);
    }
    void free_dir_table() { result.free_rows(); }

    ScanResult& result = host.state.scan;
    // The result's fields under the names the cases read.
    int32_t& dir_capacity = result.dir_capacity;
    int32_t& listed_count = result.listed_count;
    int64_t& total_files = result.total_files;
    int64_t& total_bytes = result.total_bytes;
    char (&scan_spec)[host_text_size] = result.scan_spec;

    // The listed rows, in their order, by path.
    std::vector<std::pair<std::string, FolderCount>> rows() const {
        std::vector<std::pair<std::string, FolderCount>> out;
        for (int32_t i = 0; i < listed_count; ++i) {
            const DirEntry* row = &result.listed_row(i);
            out.push_back({row->name, {row->files, row->bytes, row->unreadable}});
        }
        return out;
    }

    static std::vector<std::pair<std::string, FolderCount>> in_order(const TreeCount& count) {
        return {count.begin(), count.end()};
    }

    // The files of the folder `path` as list_files gives them.
    std::vector<std::string> files_of(const std::string& path, int32_t& count) {
        EXPECT_TRUE(allocate_file_table());
        EXPECT_EQ(list_files(path.c_str(), count), 0);
        std::vector<std::string> names;
        for (int32_t i = 0; i < count; ++i) names.emplace_back(file_table[i]->name);
        return names;
    }
};

TEST_F(LfnScan, EveryFolderHoldsWhatAnIndependentCountFinds) {
    const char* const names[] = {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt", "caf\xC3\xA9", "\xFF\xFE bad", "\x01\x1B[31mred",
                                 "new\nline", "back\\slash", ".profile", "README", "readme", "with space"};
    int size = 1;
    for (const char* folder : {"", "Src/", "src/", ".git/objects/", "a-b/", "a.b/", "a/", "a/x/", "a0/",
                               "\xFE\xFF/", "two\nlines/", "deep/er/than/this/"}) {
        for (const char* name : names) fixture.file(std::string(folder) + name, std::string(static_cast<std::size_t>(size++ % 97), 'x'));
    }
    fixture.dir("empty");
    fs::create_symlink(fixture / "README", fixture / "a/file link");
    fs::create_directory_symlink(fixture / "Src", fixture / "a/folder link");  // a file, never walked
    fs::create_directory_symlink("..", fixture / "a/x/up");
    ASSERT_EQ(mkfifo((fixture / "a/fifo").c_str(), 0644), 0);  // a file, never opened
    test_support::make_socket(fixture / "a/socket");
    const int sparse = open((fixture / "a0/sparse").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(sparse, 0);
    ASSERT_EQ(ftruncate(sparse, 5LL << 30), 0);  // past DOS's clamp and 32 bits
    close(sparse);

    ASSERT_EQ(scan(root), ScanOutcome::listed);
    const TreeCount count = test_support::count_tree(root);
    // Sorted by path in byte order: "a-b/" (0x2D) and "a.b/" before "a/" (0x2F) before "a0/".
    EXPECT_EQ(rows(), in_order(count));
    int64_t files = 0;
    int64_t bytes = 0;
    for (const auto& [path, folder] : count) {
        files += folder.files;
        bytes += folder.bytes;
    }
    EXPECT_EQ(total_files, files);
    EXPECT_EQ(total_bytes, bytes);
    EXPECT_GT(total_bytes, 5LL << 30);
    EXPECT_EQ(listed_count, 17);
}

TEST_F(LfnScan, MoreFoldersThanDosHoldsAndAChainPastPathMax) {
    const test_support::BigTreeDir big;
    host.use_linux_mode(big.path());
    const std::string top = test_support::host_folder(big.path());
    test_support::make_dirs(big / "wide", 4500);
    test_support::make_files(big / "wide/D4500", 3, 1000);
    const std::string deepest = test_support::make_chain(top, 300, "level-of-the-chain-", 42);
    ASSERT_GT(deepest.size(), std::size_t{PATH_MAX});

    ASSERT_EQ(scan(top), ScanOutcome::listed);
    EXPECT_EQ(listed_count, 1 + 1 + 4500 + 300);
    EXPECT_GE(dir_capacity, listed_count);
    EXPECT_EQ(rows(), in_order(test_support::count_tree(top)));
    const auto walked = rows();
    const auto bottom = std::find_if(walked.begin(), walked.end(), [&](const auto& row) { return row.first == deepest; });
    ASSERT_NE(bottom, walked.end());
    EXPECT_EQ(bottom->second, (FolderCount{1, 42, false}));
    EXPECT_EQ(total_files, 4);
    EXPECT_EQ(total_bytes, 3042);
    test_support::remove_below(open(big.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// A folder whose names can be read but not looked at (mode 444) is as unreadable as one shut: no
// made-up size or date for its files, nothing below it.
TEST_F(LfnScan, FoldersThatCannotBeReadKeepAMarkedRow) {
    fixture.file("open/a.txt", "a");
    fixture.file("shut/b.txt", "bb");
    fixture.file("shut/inner/c.txt", "ccc");
    fixture.file("maze/d.txt", "dddd");
    fixture.dir("maze/sub");
    for (const auto& folder : {fixture.path(), fixture / "open", fixture / "maze/sub", fixture / "shut/inner"})
        fs::permissions(folder, fs::perms(0755));
    fs::permissions(fixture / "shut", fs::perms::none);
    // Its names can be read, but nothing in it looked at.
    fs::permissions(fixture / "maze", fs::perms(0444));
    const test_support::WithoutRootRights user;
    if (!user.bits_apply()) GTEST_SKIP() << "permission bits do not stop this process";

    ASSERT_EQ(scan(root), ScanOutcome::listed);
    EXPECT_EQ(rows(), in_order(test_support::count_tree(root)));
    EXPECT_EQ(rows(), (std::vector<std::pair<std::string, FolderCount>>{{root, {}},
                                                                        {root + "maze/", {0, 0, true}},
                                                                        {root + "open/", {1, 1, false}},
                                                                        {root + "shut/", {0, 0, true}}}));
    // A start that cannot be read is scanned all the same, as its one marked row.
    ASSERT_EQ(scan(root + "shut"), ScanOutcome::listed);
    EXPECT_EQ(rows(), (std::vector<std::pair<std::string, FolderCount>>{{root + "shut/", {0, 0, true}}}));
}

TEST_F(LfnScan, AChainDeeperThanTheDescriptorsItMayHoldIsWalkedWholeAndTooFewAreSaid) {
    test_support::make_chain(root, 60, "d", 1);
    fixture.file("d/side/f", "xy");
    ASSERT_EQ(scan(root), ScanOutcome::listed);
    const auto whole = rows();
    ASSERT_EQ(whole.size(), 62u);
    // Descriptors for a few levels of the chain, never for sixty: the walk closes the folders of
    // its path it does not need and opens them again, and no folder is taken for unreadable.
    for (const int limit : {4, 12}) {
        SCOPED_TRACE("at most " + std::to_string(limit) + " folders open");
        pf::dos_set_folder_fd_limit(limit);
        ASSERT_EQ(scan(root), ScanOutcome::listed);
        EXPECT_EQ(rows(), whole);
    }
    // Too few for even a folder and the one above it: said as such, with no row listed.
    pf::dos_set_folder_fd_limit(2);
    EXPECT_EQ(scan(root), ScanOutcome::too_few_descriptors);
    EXPECT_EQ(listed_count, 0);
    pf::dos_set_folder_fd_limit(std::nullopt);
    ASSERT_EQ(scan(root), ScanOutcome::listed);
    EXPECT_EQ(rows(), whole);
}

// Folders deleted and made again while the scan runs, by one thread or many: a folder gone when it
// is read was not there and counts nowhere, never as one that could not be read.
TEST_F(LfnScan, FoldersDeletedWhileTheScanRunsAreLeftOutAndNeverUnreadable) {
    constexpr int steady = 20;
    for (int i = 0; i < steady; ++i) fixture.file("stay " + std::to_string(i) + "/inner/f", "x");
    std::atomic<bool> stop{false};
    std::thread changer([&] {
        std::error_code ignored;
        while (!stop) {
            for (int i = 0; i < 10; ++i) {
                const fs::path folder = fixture / ("come and go " + std::to_string(i));
                fs::remove_all(folder, ignored);
                fs::create_directories(folder / "inner" / "deeper", ignored);
            }
        }
    });
    for (int round = 0; round < 40; ++round) {
        pf::dos_set_scan_jobs(round % 2 == 0 ? 1 : 8);
        ASSERT_EQ(scan(root), ScanOutcome::listed);
        int stayed = 0;
        for (const auto& [path, count] : rows()) {
            EXPECT_FALSE(count.unreadable) << path;
            if (path.find("/stay ") != std::string::npos && path.find("/inner/") != std::string::npos) {
                EXPECT_EQ(count, (FolderCount{1, 1, false})) << path;
                ++stayed;
            }
        }
        EXPECT_EQ(stayed, steady);
    }
    stop = true;
    changer.join();
}

TEST_F(LfnScan, TheAnswerBecomesARealFolderWithWildcardsOnlyAtItsEnd) {
    fixture.dir("Sub/inner");
    fixture.dir("S*/inner");  // a name that holds a star: still no place for a wildcard
    fixture.dir("other");
    fixture.dir("home/me");
    fixture.file("file.txt", "x");
    fs::create_directory_symlink(fixture / "Sub", fixture / "link");
    const test_support::HomeGuard home((fixture / "home/me").string());
    const struct {
        std::string answer;
        std::string full_path;  // empty: refused as invalid
    } cases[] = {
        {"", root},
        {".", root},
        {"Sub", root + "Sub/"},  // case kept
        {"sub", ""},
        {"Sub/../other/", root + "other/"},
        {"./Sub/inner", root + "Sub/inner/"},
        {"link/inner", root + "Sub/inner/"},  // links followed as cd follows them
        {"~", root + "home/me/"},
        {"~/..", root + "home/"},
        {root + "Sub", root + "Sub/"},
        {"/", "/"},
        {"*", root + "*/"},  // no special case
        {"S*", root + "S*/"},
        {"link/i?n*", root + "Sub/i?n*/"},
        {"*/inner", ""},  // a wildcard before the last component
        {"S*/inner", ""},
        {"missing", ""},
        {"missing/s*", ""},
        {"file.txt", ""},
        {std::string(4090, 'x'), ""},  // too long once made full
    };
    for (const auto& c : cases) {
        char answer[host_text_size];
        ASSERT_TRUE(ui::copy_text(answer, c.answer.c_str()));
        ScanStart start;
        const bool ok = normalise_scan_spec(answer) && find_scan_start(answer, start);
        EXPECT_EQ(ok ? std::string(answer) : "", c.full_path) << c.answer;
    }
}

TEST_F(LfnScan, AWildcardWalksOnlyTheMatchingFoldersAndListsWhatDosModesFilterKeeps) {
    for (const char* file : {"top.txt", "s1/a", "s2/b", "s2/sub/c", "sx/d", "s/e", "x/f", "x/s9/g", "sfile"})
        fixture.file(file, std::string(std::strlen(file), 'z'));
    fixture.file("S3/h", "h");
    fs::create_directory_symlink(fixture / "x", fixture / "slink");
    // Folders just made count as read within their time's granularity; an hour on, they do not,
    // and paths through the folders above the fixture often enough are watched.
    timespec later{};
    clock_gettime(CLOCK_REALTIME, &later);
    later.tv_sec += 3600;
    pf::dos_set_listing_clock(later);
    for (int i = 0; i < 70; ++i) ASSERT_EQ(scan(root + "x"), ScanOutcome::listed);

    const std::size_t read_before = pf::dos_folders_read();
    ASSERT_EQ(scan(root + "s?"), ScanOutcome::listed);
    // The start folder, for its matching names, and each folder walked: x is never read.
    EXPECT_EQ(pf::dos_folders_read() - read_before, 1u + 4u);
    EXPECT_EQ(rows(), (std::vector<std::pair<std::string, FolderCount>>{{root + "s1/", {1, 4, false}},
                                                                        {root + "s2/", {1, 4, false}},
                                                                        {root + "s2/sub/", {1, 8, false}},
                                                                        {root + "sx/", {1, 4, false}}}));
    ASSERT_EQ(scan(root + "s*"), ScanOutcome::listed);
    const auto linux_rows = rows();
    EXPECT_EQ(total_files, 5);
    EXPECT_EQ(total_bytes, 4 + 4 + 8 + 4 + 3);

    // DOS mode's filter on the same tree, its names folded to lower case: the same rows.
    free_dir_table();
    fs::remove_all(fixture / "S3");
    host.use_dos_mode();
    host.mount('C', fixture.path());
    ui::copy_text(scan_spec, "C:\\S*");
    ScanStart start;
    ASSERT_TRUE(normalise_scan_spec(scan_spec) && find_scan_start(scan_spec, start));
    ASSERT_EQ(build_dir_table(result, start), ScanOutcome::listed);
    std::vector<std::pair<std::string, FolderCount>> dos_rows;
    for (auto [path, folder] : rows()) {
        for (char& c : path) c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        dos_rows.push_back({root + path.substr(3), folder});
    }
    std::vector<std::pair<std::string, FolderCount>> without_s3;
    for (const auto& row : linux_rows) {
        if (row.first != root + "S3/") without_s3.push_back(row);
    }
    EXPECT_EQ(without_s3, (std::vector<std::pair<std::string, FolderCount>>{{root + "s/", {1, 3, false}},
                                                                           {root + "s1/", {1, 4, false}},
                                                                           {root + "s2/", {1, 4, false}},
                                                                           {root + "s2/sub/", {1, 8, false}},
                                                                           {root + "sx/", {1, 4, false}}}));
    std::sort(dos_rows.begin(), dos_rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });  // DOS's byte order puts "S\\" after "S1\\"
    EXPECT_EQ(dos_rows, without_s3);
}

TEST_F(LfnScan, TheFileListHoldsEveryFileByItsWholeNameInByteOrder) {
    const test_support::BigTreeDir big;
    host.use_linux_mode(big.path());
    const std::string top = test_support::host_folder(big.path());
    test_support::make_files(big / "many", 100000);
    for (const char* name : {"b.tar.gz", "B", "a b", ".hidden", "\xC3\xA9t\xC3\xA9", "new\nline", "x\\y"})
        test_support::write_file(big / "odd" / name, "odd");
    fs::create_directory(big / "odd/folder");
    const struct {
        const char* name;
        std::time_t when;
        int64_t size;
    } dated[] = {{"1969", test_support::utc_time(1969, 7, 20, 20, 17), 1},
                 {"1970", 0, 2},
                 {"2200", test_support::utc_time(2200, 1, 1, 12), 5LL << 30}};
    for (const auto& d : dated) {
        const fs::path path = big / "odd" / d.name;
        test_support::write_file(path, "");
        fs::resize_file(path, static_cast<std::uintmax_t>(d.size));
        ASSERT_TRUE(test_support::set_file_time(path, d.when));
    }

    int32_t count = 0;
    const std::vector<std::string> many = files_of(top + "many/", count);
    ASSERT_EQ(count, 100000);
    EXPECT_EQ(many.front(), "F00000");
    EXPECT_EQ(many.back(), "F99999");
    EXPECT_TRUE(std::is_sorted(many.begin(), many.end()));
    free_file_table();

    const std::vector<std::string> odd = files_of(top + "odd/", count);
    EXPECT_EQ(odd, (std::vector<std::string>{".hidden", "1969", "1970", "2200", "B", "a b", "b.tar.gz", "new\nline",
                                             "x\\y", "\xC3\xA9t\xC3\xA9"}));
    for (int32_t i = 0; i < count; ++i) EXPECT_STREQ(file_table[i]->ext, "") << odd[static_cast<std::size_t>(i)];
    for (const auto& d : dated) {
        const auto at = std::find(odd.begin(), odd.end(), d.name) - odd.begin();
        EXPECT_EQ(file_table[at]->size, d.size) << d.name;
        EXPECT_EQ(file_table[at]->write_time, d.when) << d.name;
    }
    test_support::remove_below(open(big.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

TEST_F(LfnScan, AFolderChangedSinceTheScanIsReadAgain) {
    fixture.file("a/one.txt", "1");
    ASSERT_EQ(scan(root), ScanOutcome::listed);
    fixture.file("a/two.txt", "22");
    int32_t count = 0;
    EXPECT_EQ(files_of(root + "a/", count), (std::vector<std::string>{"one.txt", "two.txt"}));
    free_file_table();
    fs::rename(fixture / "a", fixture / "b");
    fixture.file("a/three.txt", "333");
    EXPECT_EQ(files_of(root + "a/", count), (std::vector<std::string>{"three.txt"}));
}

TEST_F(LfnScan, OutOfMemoryOnlyWhenTheHeapRunsOut) {
    const test_support::BigTreeDir big;
    host.use_linux_mode(big.path());
    const std::string top = test_support::host_folder(big.path());
    test_support::make_dirs(big / "wide", 2100);
    // Room for the first table and every row, not for the table doubled.
    std::size_t rows_bytes = 2 * sizeof(DirEntry) + top.size() + 1 + top.size() + 6;
    rows_bytes += 2100 * (sizeof(DirEntry) + top.size() + std::string("wide/D0001/").size() + 1);
    host.leave_heap_free(dir_table_slots * sizeof(DirEntry*) + rows_bytes + dir_table_slots * sizeof(DirEntry*) / 2);
    EXPECT_EQ(scan(top), ScanOutcome::walk_failed);
    EXPECT_EQ(listed_count, 0);
    host.set_heap_budget(std::nullopt);
    ASSERT_EQ(scan(top), ScanOutcome::listed);
    EXPECT_EQ(listed_count, 2 + 2100);
}

}  // namespace
}  // namespace vantro::scan
