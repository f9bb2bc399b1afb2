// The scan with folders read ahead by other threads against the scan in one thread: the same
// report byte for byte in both modes, on seeded trees of odd shapes; each folder one consistent
// reading while the tree changes under the scan; and no thread or descriptor left once a scan
// ends, however it ends.
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/report_without_screen.h"
#include "platform/dos/dos_control.h"
#include "platform/dos/dos_read_ahead.h"
#include "platform/platform.h"
#include "scan/dir_table.h"
#include "scan/tree_walk.h"
#include "scan/walk_listener.h"
#include "tests/scenario/faults_support.h"
#include "tests/scenario/lfn_support.h"
#include "tests/support/file_times.h"
#include "tests/support/headless_host.h"
#include "tests/support/zone_guard.h"

namespace vantro::test_support {
namespace {

namespace fs = std::filesystem;
namespace pf = vantro::platform;
using app::ScreenlessReport;

// Names that need aliases, that look alike once cut to 8.3, that differ only in case, and that
// are no valid UTF-8, beside plain ones.
const char* const name_pool[] = {
    "readme", "README", "ReadMe.txt", "a very long file name.text", "file.tar.gz", ".hidden", "x+y=z.c",
    "na\xc3\xafve", "bad\xff", "look alike name", "look alike name.doc", "NOTES.TXT", "notes.txt", "data",
    "Makefile", "tilde~1", "UPPER~1.TXT", "...dots", "space name", "a",
};

// Every folder below `root` dated long ago: a folder changed within the clock's tick of its
// reading may be read again, and the read-ahead is to be used, not read again.
void age_folders(const fs::path& root) {
    const timespec times[2] = {{0, UTIME_OMIT}, {1'600'000'000, 0}};
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_directory() && !entry.is_symlink()) utimensat(AT_FDCWD, entry.path().c_str(), times, 0);
    utimensat(AT_FDCWD, root.c_str(), times, 0);
}

// A tree of some hundreds of folders shaped by `seed`: random depth and width, random names from
// the pool with numbers that make many alike, a chain deeper than DOS reaches, a folder of
// thousands of files (more than one search returns in DOS mode), and folders the user nobody
// may not open or may not look into.
void make_random_tree(const fs::path& root, unsigned seed) {
    std::mt19937 random(seed);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const auto name = [&] {
        std::string text = name_pool[pick(std::size(name_pool))];
        if (pick(3) == 0) text += ' ' + std::to_string(pick(30));
        return text;
    };
    const auto make_file = [&](const fs::path& path) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << path;
        ASSERT_EQ(ftruncate(fd, pick(100000)), 0);
        // Times from before 1980 to after 2107, which DOS mode clamps.
        const timespec times[2] = {{0, 0}, {static_cast<time_t>(random() % 4'400'000'000u), pick(1'000'000'000)}};
        ASSERT_EQ(futimens(fd, times), 0);
        ::close(fd);
    };
    std::vector<fs::path> folders{root};
    for (int made = 0; made < 300; ++made) {
        const fs::path parent = folders[static_cast<std::size_t>(pick(static_cast<int>(folders.size())))];
        const fs::path folder = parent / name();
        if (fs::exists(folder)) continue;
        fs::create_directory(folder);
        folders.push_back(folder);
        for (int files = pick(12); files > 0; --files) make_file(folder / name());
    }
    fs::path chain = root / "deep";
    for (int depth = 0; depth < 40; ++depth) {
        chain /= depth % 2 == 0 ? "long name " + std::to_string(depth) : "D" + std::to_string(depth);
        fs::create_directories(chain);
        make_file(chain / "f");
    }
    const fs::path huge = root / "huge";
    fs::create_directories(huge);
    for (int i = 0; i < 5000; ++i) make_file(huge / ("file number " + std::to_string(i) + ".dat"));
    age_folders(root);
    for (int shut = 0; shut < 6; ++shut) {
        const fs::path folder = folders[static_cast<std::size_t>(1 + pick(static_cast<int>(folders.size()) - 1))];
        fs::permissions(folder, shut % 2 == 0 ? fs::perms::none : fs::perms(0444));
    }
}

// A random tree shaped by `seed` and a folder for its reports, both open to the user nobody.
struct RandomTree {
    explicit RandomTree(unsigned seed) {
        make_random_tree(tree.path(), seed);
        fs::permissions(tree.path(), fs::perms(0755));
        fs::permissions(out.path(), fs::perms::all);
    }
    FixtureDir tree;
    FixtureDir out;
};

// The report with every file's details (unless not `details`) of the tree at `root`, scanned with
// `jobs` threads, in DOS mode (the tree as drive D:) or in Linux mode; written outside the tree,
// in `out`.
std::string report_of(const fs::path& root, const fs::path& out, bool linux_mode, int jobs,
                      ScreenlessReport expected = ScreenlessReport::written, bool details = true) {
    HeadlessHost host;
    pf::dos_set_scan_jobs(jobs);
    std::string directory;
    pf::DosFilePtr file;
    if (linux_mode) {
        host.use_linux_mode(out);
        directory = fs::canonical(root).string() + "/";
        file.reset(pf::lfn_open((fs::canonical(out) / "report.txt").c_str(), "wb"));
    } else {
        host.mount('D', root);
        host.mount('E', out);
        directory = "D:\\";
        file.reset(pf::dos_open("E:\\REPORT.TXT", "wt"));
    }
    EXPECT_NE(file, nullptr);
    if (file == nullptr) return {};
    EXPECT_EQ(app::report_without_screen(host.state.scan, directory.c_str(), file.get(), details), expected);
    file.reset();
    host.state.scan.free_rows();
    return read_host_file(out / (linux_mode ? "report.txt" : "REPORT.TXT"));
}

// What a process holds that a scan could leave behind: its threads and its descriptors.
std::set<std::string> entries_of(const char* folder) {
    std::set<std::string> names;
    if (DIR* dir = opendir(folder)) {
        while (const dirent* d = readdir(dir)) names.insert(d->d_name);
        closedir(dir);
    }
    return names;
}

// In both modes, the report of `random` with each of `jobs` threads and at most each of `limits`
// folders open at once (none: as many as the host allows) against the walk alone's with every
// descriptor it wants, byte for byte.
void expect_the_walk_alones_bytes(const RandomTree& random, std::initializer_list<std::optional<int>> limits,
                                  std::initializer_list<int> jobs) {
    const WithoutRootRights user;
    for (const bool linux_mode : {false, true}) {
        SCOPED_TRACE(linux_mode ? "Linux mode" : "DOS mode");
        const std::string alone = report_of(random.tree.path(), random.out.path(), linux_mode, 1);
        ASSERT_GT(alone.size(), 100000u);
        for (const std::optional<int> limit : limits) {
            for (const int threads : jobs) {
                SCOPED_TRACE("at most " + (limit ? std::to_string(*limit) : "any") + " folders open, jobs " +
                             std::to_string(threads));
                pf::dos_set_folder_fd_limit(limit);
                const std::string report = report_of(random.tree.path(), random.out.path(), linux_mode, threads);
                pf::dos_set_folder_fd_limit(std::nullopt);
                EXPECT_TRUE(report == alone) << "the reports differ";
            }
        }
    }
}

TEST(ParallelScan, ReportsTheSameBytesAsTheScanInOneThreadOnRandomTrees) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        expect_the_walk_alones_bytes(RandomTree(seed), {std::nullopt}, {2, 3, 16});
    }
}

// Linux mode on trees of shapes the random ones lack: chains far past PATH_MAX, one branching off
// another near its top (each search then passes through thousands of folders kept on its path,
// which it is not to walk and prove again), a folder of 100,000 files (its statuses split over the
// threads), and another file system mounted inside (where the tests may mount one). Every number
// of threads gives the walk alone's bytes.
TEST(ParallelScan, DeepAndWideTreesGiveTheSameBytesWithAnyThreads) {
    const BigTreeDir tree;
    FixtureDir out;
    const std::string top = host_folder(tree.path());
    make_chain(top, 5000, "d", 7);
    make_chain(top + "d/d/d/", 300, "side", 3);
    make_chain(top, 2000, "e", 1);
    make_files(tree / "wide", 100000, 3);
    fs::create_directories(tree / "mounted");
    const TmpfsMount other(1 << 20, tree / "mounted");
    make_files(tree / "mounted/inside", 5, 11);
    const int folders = 1 + 5000 + 300 + 2000 + 1 + 1 + 1;
    const auto report = [&](int jobs) {
        return report_of(tree.path(), out.path(), true, jobs, ScreenlessReport::written, false);
    };
    const std::string alone = report(1);
    // Every folder a row, below the three lines of the header.
    ASSERT_EQ(std::count(alone.begin(), alone.end(), '\n'), folders + 3);
    ASSERT_NE(alone.find(" 100,000 "), std::string::npos);
    for (const int jobs : {2, 16}) {
        SCOPED_TRACE("jobs " + std::to_string(jobs));
        EXPECT_TRUE(report(jobs) == alone) << "the reports differ";
    }
    remove_below(open(tree.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// However few folders may be open at once, and however many threads read them: the walk closes
// what it does not need and opens it again, the read-ahead fits what it reads to what is left, and
// the report is the same bytes as the walk alone with every descriptor it wants.
TEST(ParallelScan, TheSameBytesWhateverTheFoldersMayHoldOpen) {
    expect_the_walk_alones_bytes(RandomTree(4), {8, 24, 64}, {1, 2, 16, 1024});
}

// A test's limit of folders open leaves the read-ahead running wherever its window has room for
// a few folders, so that the runs above meet the want of descriptors with workers reading; with
// less room the walk reads alone.
TEST(ParallelScan, ATestsLimitOfFoldersOpenKeepsTheReadAheadWhereItHasRoom) {
    HeadlessHost host;
    pf::dos_set_scan_jobs(16);
    for (const auto& [limit, reads_ahead] : {std::pair{8, false}, {64, true}}) {
        SCOPED_TRACE("at most " + std::to_string(limit) + " folders open");
        pf::dos_set_folder_fd_limit(limit);
        const pf::ScanReadAhead walk;
        EXPECT_EQ(pf::dos_read_ahead_split(walk.ahead()) != pf::dos_read_ahead_split(), reads_ahead);
    }
    pf::dos_set_folder_fd_limit(std::nullopt);
}

// A worker that cannot get the memory for a folder's listing gives the folder back to the walk,
// which reads it itself; when the walk cannot either, the scan says it ran out of memory, in
// either mode, and leaves no thread or descriptor behind.
TEST(ParallelScan, AListingShortOfMemoryIsReadByTheWalkOrEndsTheScanAsOutOfMemory) {
    const RandomTree random(5);
    const FixtureDir& tree = random.tree;
    const FixtureDir& out = random.out;
    const WithoutRootRights user;
    std::thread([] {}).join();
    const auto threads = entries_of("/proc/self/task");
    const auto descriptors = entries_of("/proc/self/fd");
    for (const bool linux_mode : {false, true}) {
        SCOPED_TRACE(linux_mode ? "Linux mode" : "DOS mode");
        const std::string alone = report_of(tree.path(), out.path(), linux_mode, 1);
        // The workers' listings of more than a few entries fail, the large folder's among them.
        pf::dos_set_listing_room(4, true);
        EXPECT_TRUE(report_of(tree.path(), out.path(), linux_mode, 8) == alone) << "the reports differ";
        // Every thread's listing of the large folder fails.
        pf::dos_set_listing_room(1000);
        for (const int jobs : {1, 8})
            report_of(tree.path(), out.path(), linux_mode, jobs, ScreenlessReport::out_of_memory);
        pf::dos_set_listing_room(std::nullopt);
    }
    EXPECT_EQ(entries_of("/proc/self/task"), threads);
    EXPECT_EQ(entries_of("/proc/self/fd"), descriptors);
}

// Each file's DOS date and time as the searches of the subfolders of D:\ return them, one line a
// file, with read-ahead (`in_walk`: a walk in progress) or without.
std::vector<std::string> dated_files(bool in_walk) {
    std::vector<std::string> lines;
    std::optional<pf::ScanReadAhead> walk;
    if (in_walk) walk.emplace();
    pf::ScanReadAhead* read_ahead = walk ? &*walk : nullptr;
    pf::FindRecord folder;
    for (int more = pf::dos_find_first("D:\\*.*", 0x37, folder, read_ahead); more == 0;
         more = pf::dos_find_next(folder)) {
        if ((folder.attrib & pf::dos_attr::directory) == 0) continue;
        const std::string pattern = std::string("D:\\") + folder.name + "\\*.*";
        pf::FindRecord file;
        for (int left = pf::dos_find_first(pattern.c_str(), 0x37, file, read_ahead); left == 0;
             left = pf::dos_find_next(file))
            if ((file.attrib & pf::dos_attr::directory) == 0)
                lines.push_back(std::string(folder.name) + "\\" + file.name + " " + std::to_string(file.date) + " " +
                                std::to_string(file.time));
    }
    return lines;
}

// The workers make the DOS words of what they read with local days of their own: the same words
// as the walk's thread makes, in a zone with summer time, around its changes, and clamped.
TEST(ParallelScan, FilesReadAheadHaveTheDatesAndTimesOfTheWalksOwnReading) {
    ZoneGuard zone;
    zone.use("CET-1CEST,M3.5.0,M10.5.0/3");
    FixtureDir tree;
    const std::time_t times[] = {
        utc_time(2026, 3, 29, 0, 59, 59), utc_time(2026, 3, 29, 1, 0, 1), utc_time(2026, 10, 25, 0, 59, 58),
        utc_time(2026, 10, 25, 1, 0, 3), utc_time(1979, 12, 31, 22, 0, 0), utc_time(2108, 1, 1, 12, 0, 0),
        utc_time(2001, 11, 30, 0, 15, 7), utc_time(2026, 12, 25, 4, 10, 11),
    };
    for (int f = 0; f < 40; ++f) {
        const fs::path folder = tree / ("F" + std::to_string(f));
        fs::create_directory(folder);
        for (std::size_t i = 0; i < std::size(times); ++i) {
            const fs::path file = folder / ("file " + std::to_string(i));
            std::ofstream(file) << "x";
            const std::time_t when = times[(i + static_cast<std::size_t>(f)) % std::size(times)] + f;
            const timespec stamps[2] = {{0, UTIME_OMIT}, {when, 0}};
            ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), stamps, 0), 0);
        }
    }
    age_folders(tree.path());
    HeadlessHost host;
    host.mount('D', tree.path());
    pf::dos_set_scan_jobs(4);
    const std::vector<std::string> alone = dated_files(false);
    ASSERT_EQ(alone.size(), 40 * std::size(times));
    EXPECT_EQ(dated_files(true), alone);
}

// Files come and go in every folder of a tree while it is scanned, in either mode: each folder's
// row shows one of the counts it passed through, never a mix of two readings.
TEST(ParallelScan, EachFolderShowsOneReadingOfItWhileTheTreeChanges) {
    FixtureDir tree;
    constexpr int folders = 60;
    constexpr int steady = 5;  // files that stay; the changes add 3 one by one and take them away
    for (int f = 0; f < folders; ++f)
        for (int i = 0; i < steady; ++i) tree.file('F' + std::to_string(f) + "/S" + std::to_string(i), "x");
    age_folders(tree.path());
    std::atomic<bool> stop{false};
    std::thread changer([&] {
        for (unsigned round = 0; !stop; ++round) {
            const fs::path folder = tree / ("F" + std::to_string(round % folders));
            for (int i = 0; i < 3; ++i) std::ofstream(folder / ("N" + std::to_string(i))) << "yy";
            for (int i = 0; i < 3; ++i) fs::remove(folder / ("N" + std::to_string(i)));
        }
    });
    for (int scan = 0; scan < 40; ++scan) {
        const bool linux_mode = scan % 2 == 1;
        SCOPED_TRACE(linux_mode ? "Linux mode" : "DOS mode");
        HeadlessHost host;
        if (linux_mode)
            host.use_linux_mode(tree.path());
        else
            host.mount('D', tree.path());
        pf::dos_set_scan_jobs(8);
        ASSERT_TRUE(host.state.scan.allocate_dir_table());
        const std::string start = linux_mode ? host_folder(tree.path()) : "D:\\";
        const int32_t last = scan::walk_directory(start.c_str(), host.state.scan, {});
        ASSERT_EQ(last, folders);
        for (int32_t row = 1; row <= last; ++row) {
            const int64_t files = host.state.scan.dir_table[row]->files;
            const int64_t bytes = host.state.scan.dir_table[row]->bytes;
            EXPECT_TRUE(files >= steady && files <= steady + 3) << host.state.scan.dir_table[row]->name << " " << files;
            // The steady files hold a byte each, a newcomer two (none yet while it is written).
            EXPECT_TRUE(bytes >= steady && bytes <= steady + 2 * (files - steady))
                << host.state.scan.dir_table[row]->name << " " << files << " files, " << bytes << " bytes";
        }
        host.state.scan.free_rows();
    }
    stop = true;
    changer.join();
}

// Told every folder and file: the walk then steps each file instead of taking a folder's at once.
struct EveryFileListener final : scan::WalkListener {
    void folder_entered(const scan::DirEntry&, const pf::LfnStatus*) override {}
    void file_met(const scan::WalkedFile&) override { ++files; }
    void folder_left(const scan::DirEntry&) override {}
    int64_t files = 0;
};

// Linux mode's totals of each row and of the scan, taken a folder at once as its reading summed
// them, are those of stepping every file (a listener's walk), with any threads: a file of several
// names counts its disk space once, at its first name in walk order, whether its names share a
// folder, lie in folders before and after it or in a folder that holds files of one name too.
TEST(ParallelScan, AFoldersFilesTakenAtOnceGiveTheTotalsOfEveryFileSteppedThrough) {
    FixtureDir tree;
    const std::string block(10000, 'x');
    for (const char* name : {"a/one", "a/.hidden", "b/c/two", "b/c/three", "b/shared", "d/alone", "top"})
        tree.file(name, block.substr(0, 1000 + std::strlen(name) * 997));
    fs::create_hard_link(tree / "b/shared", tree / "a/shared too");     // met first in a/
    fs::create_hard_link(tree / "b/shared", tree / "b/shared again");  // and twice in b/
    fs::create_hard_link(tree / "d/alone", tree / "d/alone twice");   // both names in d/
    fs::create_hard_link(tree / "top", tree / "b/c/top below");        // the start's own file
    fs::create_symlink("one", tree / "a/link");
    ASSERT_EQ(mkfifo((tree / "b/fifo").c_str(), 0644), 0);
    fs::create_directories(tree / "empty");
    age_folders(tree.path());
    struct Totals {
        std::vector<std::array<int64_t, 6>> rows;
        std::array<int64_t, 3> scan{};
        bool operator==(const Totals&) const = default;
    };
    const auto walk = [&](int jobs, scan::WalkListener* listener) {
        HeadlessHost host;
        host.use_linux_mode(tree.path());
        pf::dos_set_scan_jobs(jobs);
        Totals totals;
        EXPECT_TRUE(host.state.scan.allocate_dir_table());
        const std::string start = host_folder(tree.path());
        const int32_t last = scan::walk_directory(start.c_str(), host.state.scan, {}, listener);
        EXPECT_EQ(last, 5);
        for (int32_t i = 0; i <= last; ++i) {
            const scan::DirEntry& row = *host.state.scan.dir_table[i];
            totals.rows.push_back(
                {row.files, row.bytes, row.disk_bytes, row.files_below, row.bytes_below, row.disk_below});
        }
        totals.scan = {host.state.scan.total_files, host.state.scan.total_bytes, host.state.scan.total_disk};
        host.state.scan.free_rows();
        return totals;
    };
    EveryFileListener listener;
    const Totals stepped = walk(1, &listener);
    ASSERT_EQ(listener.files, 13);
    EXPECT_EQ(stepped.scan[0], 13);
    EXPECT_GT(stepped.scan[2], 0);
    for (const int jobs : {1, 2, 16}) {
        SCOPED_TRACE("jobs " + std::to_string(jobs));
        EXPECT_TRUE(walk(jobs, nullptr) == stepped);
    }
}

// By default a worker for each processor the process may run on, beside the walk's own thread;
// on one processor the walk alone. A number chosen is kept.
TEST(ParallelScan, TheThreadsFollowTheProcessorsThisProcessMayRunOn) {
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    HeadlessHost host;
    // The first `processors` of those the test may run on.
    const auto jobs_on = [&before](int processors) {
        cpu_set_t cpus;
        CPU_ZERO(&cpus);
        for (std::size_t cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&cpus) < processors; ++cpu)
            if (CPU_ISSET(cpu, &before)) CPU_SET(cpu, &cpus);
        EXPECT_EQ(sched_setaffinity(0, sizeof cpus, &cpus), 0);
        return pf::dos_scan_jobs();
    };
    EXPECT_EQ(jobs_on(1), 1);
    if (CPU_COUNT(&before) >= 2) {
        EXPECT_EQ(jobs_on(2), 3);
    }
    pf::dos_set_scan_jobs(5);
    EXPECT_EQ(jobs_on(1), 5);
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
}

TEST(ParallelScan, NoThreadOrDescriptorOutlivesAScanHoweverItEnds) {
    FixtureDir tree;
    FixtureDir out;
    make_dirs(tree.path(), 2048);  // one more than DOS mode's table holds, with the root
    // A sanitizer's runtime starts a thread of its own with the first thread and keeps it.
    std::thread([] {}).join();
    const auto threads = entries_of("/proc/self/task");
    const auto descriptors = entries_of("/proc/self/fd");
    report_of(tree.path(), out.path(), false, 8, ScreenlessReport::too_many_directories);
    EXPECT_EQ(entries_of("/proc/self/task"), threads);
    EXPECT_EQ(entries_of("/proc/self/fd"), descriptors);
    {
        HeadlessHost host;
        host.mount('D', tree.path());
        pf::dos_set_scan_jobs(8);
        pf::DosFilePtr file(pf::dos_open("D:\\D0001\\R.TXT", "wt"));
        ASSERT_NE(file, nullptr);
        // The heap runs out in the middle of the walk.
        host.leave_heap_free(scan::dir_table_slots * sizeof(scan::DirEntry*) + 300 * 64);
        EXPECT_EQ(app::report_without_screen(host.state.scan, "D:\\", file.get(), false), ScreenlessReport::out_of_memory);
        host.set_heap_budget(std::nullopt);
        host.state.scan.free_rows();
    }
    EXPECT_EQ(entries_of("/proc/self/task"), threads);
    EXPECT_EQ(entries_of("/proc/self/fd"), descriptors);
}

// The process may open only a few descriptors more than it holds: a Linux-mode scan with many
// threads meets the limit in the middle, closes what it can, and still gives the walk alone's
// bytes, with no thread or descriptor left behind.
TEST(ParallelScan, ALinuxModeScanShortOfDescriptorsGivesTheSameBytesAndLeavesNothingBehind) {
    const RandomTree random(6);
    const WithoutRootRights user;
    std::thread([] {}).join();
    const auto threads = entries_of("/proc/self/task");
    const auto descriptors = entries_of("/proc/self/fd");
    const std::string alone = report_of(random.tree.path(), random.out.path(), true, 1);
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
    for (const rlim_t spare : {rlim_t{12}, rlim_t{32}, rlim_t{96}}) {
        SCOPED_TRACE(std::to_string(spare) + " descriptors to spare");
        rlimit tight = before;
        tight.rlim_cur = descriptors.size() + spare;
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
        const std::string report = report_of(random.tree.path(), random.out.path(), true, 16);
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &before), 0);
        EXPECT_TRUE(report == alone) << "the reports differ";
        EXPECT_EQ(entries_of("/proc/self/task"), threads);
        EXPECT_EQ(entries_of("/proc/self/fd"), descriptors);
    }
}

// A large folder's names are made while other threads read its statuses; a failure there (the
// memory, say) comes out only once every part is done, with no thread left running on it.
TEST(ParallelScan, WhatFailsBesideTheSplitStatusesWaitsForEveryPart) {
    HeadlessHost host;
    pf::dos_set_scan_jobs(4);
    pf::WorkSplit* split = pf::dos_read_ahead_split();
    ASSERT_NE(split, nullptr);
    constexpr std::size_t count = 5000;
    std::vector<std::atomic<int>> done(count);
    const auto part = [&done](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) ++done[i];
    };
    EXPECT_THROW(split->run(count, part, [] { throw std::runtime_error("no memory for the names"); }),
                 std::runtime_error);
    for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(done[i], 1) << i;
}

// A part that throws, on the caller's thread or on another, in a walk (the read-ahead's workers)
// or outside one: the caller gets what it threw only once no thread is left in the split, no
// entry is taken twice, and the same threads split the next folder whole.
TEST(ParallelScan, APartThatThrowsComesOutOnTheCallerOnceNoThreadIsLeftInTheSplit) {
    HeadlessHost host;
    pf::dos_set_scan_jobs(4);
    constexpr std::size_t count = 5000;
    const struct {
        bool in_walk;
        bool caller_throws;  // else another thread's part does
    } cases[] = {{false, true}, {false, false}, {true, true}, {true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.in_walk ? "in a walk, " : "outside a walk, ") +
                     (c.caller_throws ? "the caller's part throws" : "another thread's part throws"));
        std::optional<pf::ScanReadAhead> walk;
        if (c.in_walk) walk.emplace();
        pf::WorkSplit* split = pf::dos_read_ahead_split(walk ? walk->ahead() : nullptr);
        ASSERT_NE(split, nullptr);
        const std::thread::id caller = std::this_thread::get_id();
        std::vector<std::atomic<int>> done(count);
        std::atomic<int> inside{0};
        // The caller starts on the parts once another thread is in one; where the caller's part
        // is to throw, the other threads stay in theirs until it has.
        std::atomic<bool> other_in{false};
        std::atomic<bool> thrown{false};
        const auto part = [&](std::size_t begin, std::size_t end) {
            ++inside;
            for (std::size_t i = begin; i < end; ++i) ++done[i];
            const bool on_caller = std::this_thread::get_id() == caller;
            if (!on_caller && !other_in.exchange(true)) other_in.notify_all();
            if (!on_caller && c.caller_throws) thrown.wait(false);
            --inside;
            if (on_caller == c.caller_throws && !thrown.exchange(true)) {
                thrown.notify_all();
                throw std::runtime_error("a part failed");
            }
        };
        EXPECT_THROW(split->run(count, part, [&other_in] { other_in.wait(false); }), std::runtime_error);
        EXPECT_EQ(inside.load(), 0);
        for (std::size_t i = 0; i < count; ++i) ASSERT_LE(done[i], 1) << i;
        std::vector<std::atomic<int>> again(count);
        split->run(count, [&again](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) ++again[i];
        });
        for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(again[i], 1) << i;
    }
}

}  // namespace
}  // namespace vantro::test_support
