// Paths through folders kept open from the last search: a folder on the way that changed is seen
// at once, a change beside the path leaves it as it was, and a change that left a folder's time
// as it was is still seen while it lies within the timestamp granularity. A folder that changed,
// or that paths pass through often, is watched by the kernel's change notifications; its watch
// then sees what a status call cannot, and a change that touches no name on the path costs no
// reading at all. Where no watch can be had, status calls prove every path as before. Signals that
// interrupt the look at the mount table are no news of a mount.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos/dos_control.h"
#include "platform/dos/dos_watches.h"
#include "platform/platform.h"
#include "tests/scenario/dos_found.h"
#include "tests/scenario/faults_support.h"
#include "tests/support/file_times.h"
#include "tests/support/headless_host.h"

namespace vantro::platform {
namespace {

using test_support::FixtureDir;
using test_support::found;
using test_support::HeadlessHost;
using test_support::Names;
using test_support::TmpfsMount;
namespace fs = std::filesystem;

// Sets the folder's modification time to `when`.
void set_mtime(const fs::path& folder, const timespec& when) {
    const timespec times[2] = {{0, UTIME_OMIT}, when};
    ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
}

// A time `hours` ago: far enough that a status call takes the folder's names as good.
timespec hours_ago(int hours) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return {now.tv_sec - hours * 3600, 0};
}

timespec mtime_of(const fs::path& folder) {
    struct stat st {};
    EXPECT_EQ(stat(folder.c_str(), &st), 0);
    return st.st_mtim;
}

class DosPathFreshness : public ::testing::Test {
protected:
    HeadlessHost host;
    FixtureDir fixture;
};

TEST_F(DosPathFreshness, AFolderOnThePathThatChangedIsSeenAtOnce) {
    const struct {
        const char* what;
        std::function<void(const fs::path& a)> change;
        Names below_a;  // what C:\...\A\B\*.* then finds
    } cases[] = {
        {"renamed away", [](const fs::path& a) { fs::rename(a, a.parent_path() / "z"); }, {}},
        {"removed and made again",
         [](const fs::path& a) {
             fs::remove_all(a);
             fs::create_directories(a / "b");
             std::FILE* f = std::fopen((a / "b" / "new.txt").c_str(), "w");
             std::fclose(f);
         },
         {".", "..", "NEW.TXT"}},
        {"its folder replaced by a file",
         [](const fs::path& a) {
             fs::remove_all(a / "b");
             std::FILE* f = std::fopen((a / "b").c_str(), "w");
             std::fclose(f);
         },
         {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string place = "case" + std::to_string(++n);
        fixture.file(place + "/a/b/old.txt", "x");
        host.mount('C', fixture.path());
        const std::string pattern = "C:\\CASE" + std::to_string(n) + "\\A\\B\\*.*";
        ASSERT_EQ(found(pattern), (Names{".", "..", "OLD.TXT"})) << c.what;
        c.change(fixture / (place + "/a"));
        EXPECT_EQ(found(pattern), c.below_a) << c.what;
    }
    EXPECT_EQ(found("C:\\CASE1\\Z\\B\\*.*"), (Names{".", "..", "OLD.TXT"}));
}

TEST_F(DosPathFreshness, AChangeBesideThePathLeavesItAndShowsInTheFolderChanged) {
    fixture.file("a/b/old.txt", "x");
    host.mount('C', fixture.path());
    ASSERT_EQ(found("C:\\A\\B\\*.*"), (Names{".", "..", "OLD.TXT"}));
    fixture.file("a/c/other.txt", "y");
    fixture.file("side.txt", "z");
    EXPECT_EQ(found("C:\\A\\B\\*.*"), (Names{".", "..", "OLD.TXT"}));
    EXPECT_EQ(found("C:\\A\\*.*"), (Names{".", "..", "B", "C"}));
    EXPECT_EQ(found("C:\\A\\C\\*.*"), (Names{".", "..", "OTHER.TXT"}));
    EXPECT_EQ(found("C:\\*.*"), (Names{"A", "SIDE.TXT"}));
}

TEST_F(DosPathFreshness, AChangeThatLeftTheFolderTimeAsItWasIsSeenWithinTheGranularity) {
    fixture.file("a/old/x.txt", "x");
    // The folder's time and the reading of its names in the same tick of the coarse clock the
    // file system takes its times from, however slow the machine: a change then may leave the
    // time as it was.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    set_mtime(fixture / "a", now);
    dos_set_listing_clock(now);
    host.mount('C', fixture.path());
    ASSERT_EQ(found("C:\\A\\OLD\\*.*"), (Names{".", "..", "X.TXT"}));
    fixture.file("a/new/y.txt", "y");
    set_mtime(fixture / "a", now);
    ASSERT_EQ(mtime_of(fixture / "a").tv_nsec, now.tv_nsec);
    EXPECT_EQ(found("C:\\A\\NEW\\*.*"), (Names{".", "..", "Y.TXT"}));
}

TEST_F(DosPathFreshness, AFolderASearchReturnsIsEnteredAsItIsThen) {
    // A search returns a folder with its date; what a path into it then finds is the folder as
    // it is by then, whatever became of it in between.
    const struct {
        const char* what;
        std::function<void(const fs::path& b)> change;
        Names inside;
    } cases[] = {
        {"unchanged", [](const fs::path&) {}, {".", "..", "OLD.TXT"}},
        {"made again", [](const fs::path& b) {
             fs::remove_all(b);
             fs::create_directory(b);
             std::FILE* f = std::fopen((b / "new.txt").c_str(), "w");
             std::fclose(f);
         }, {".", "..", "NEW.TXT"}},
        {"removed", [](const fs::path& b) { fs::remove_all(b); }, {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string place = "case" + std::to_string(++n);
        fixture.file(place + "/b/old.txt", "x");
        set_mtime(fixture / (place + "/b"), {test_support::utc_time(2001, 11, 30, 0, 15), 0});
        host.mount('C', fixture.path());
        const std::string folder = "C:\\CASE" + std::to_string(n) + "\\";
        FindRecord record;
        ASSERT_EQ(dos_find_first((folder + "*.*").c_str(), 0x37, record), 0);
        while (std::string(record.name) != "B") ASSERT_EQ(dos_find_next(record), 0) << c.what;
        EXPECT_EQ(record.attrib, dos_attr::directory) << c.what;
        EXPECT_EQ(record.date, (21 << 9) | (11 << 5) | 30) << c.what;
        EXPECT_EQ(record.time, 15 << 5) << c.what;
        c.change(fixture / (place + "/b"));
        EXPECT_EQ(found(folder + "B\\*.*"), c.inside) << c.what;
    }
}

TEST_F(DosPathFreshness, AFileWrittenIntoAFolderJustReachedLeavesItsEntriesShown) {
    fixture.file("work/a/notes.txt", "n");
    host.mount('C', fixture.path());
    {
        const DosFilePtr file(dos_open("C:\\OUT.LST", "wt"));
        ASSERT_NE(file, nullptr);
    }
    EXPECT_EQ(found("C:\\*.*"), (Names{"OUT.LST", "WORK"}));
    EXPECT_EQ(found("C:\\WORK\\A\\*.*"), (Names{".", "..", "NOTES.TXT"}));
}

const Names b_files = {".", "..", "X.TXT"};

class DosPathWatches : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists("/proc/self/fd")) GTEST_SKIP() << "watches are made through /proc";
        fixture.file("p/a/b/x.txt", "x");
        // Every folder quiet for long, so that only what a test changes is read again.
        for (const char* folder : {"", "p", "p/a", "p/a/b"}) set_mtime(fixture / folder, hours_ago(2));
        host.mount('C', fixture.path());
        ASSERT_EQ(found("C:\\P\\A\\B\\*.*"), b_files);
    }

    // P changes once (its time moves, to another old one): its names are read again, and it is
    // watched from then on.
    void watch_p() {
        const std::size_t watched = dos_folders_watched();
        set_mtime(fixture / "p", hours_ago(1));
        ASSERT_EQ(found("C:\\P\\A\\B\\*.*"), b_files);
        ASSERT_EQ(dos_folders_watched(), watched + 1);
    }

    // A on the path renamed in a way a status call of P cannot see: P's time put back.
    void rename_a_behind_p_time() {
        const timespec before = mtime_of(fixture / "p");
        fs::rename(fixture / "p/a", fixture / "p/z");
        set_mtime(fixture / "p", before);
    }

    HeadlessHost host;
    FixtureDir fixture;
};

TEST_F(DosPathWatches, AWatchSeesAChangeThatLeftTheFolderTimeAsItWas) {
    watch_p();
    rename_a_behind_p_time();
    EXPECT_EQ(found("C:\\P\\A\\B\\*.*"), Names{});
    EXPECT_EQ(found("C:\\P\\Z\\B\\*.*"), b_files);
}

TEST_F(DosPathWatches, AFolderPassedThroughOftenIsWatched) {
    const std::size_t watched = dos_folders_watched();
    for (int search = 0; search < 70; ++search) ASSERT_EQ(found("C:\\P\\A\\B\\*.*"), b_files);
    EXPECT_GT(dos_folders_watched(), watched);
    rename_a_behind_p_time();
    EXPECT_EQ(found("C:\\P\\A\\B\\*.*"), Names{});
}

TEST_F(DosPathWatches, AChangeThatTouchesNoNameOnThePathCostsNoReading) {
    watch_p();
    for (int i = 0; i < 5; ++i) {
        fixture.file("p/beside" + std::to_string(i), "");
        const std::size_t read = dos_folders_read();
        ASSERT_EQ(found("C:\\P\\A\\B\\*.*"), b_files);
        EXPECT_EQ(dos_folders_read(), read + 1) << "only B itself is read";
    }
    // A newcomer that differs from A only in case takes its DOS name, as a first naming would.
    fixture.dir("p/A");
    EXPECT_EQ(found("C:\\P\\A\\B\\*.*"), Names{});
    EXPECT_EQ(found("C:\\P\\A~1\\B\\*.*"), b_files);
}

TEST_F(DosPathWatches, WhereNoWatchCanBeHadStatusCallsProveThePath) {
    dos_set_watches_allowed(false);
    set_mtime(fixture / "p", hours_ago(1));
    ASSERT_EQ(found("C:\\P\\A\\B\\*.*"), b_files);
    for (int search = 0; search < 70; ++search) ASSERT_EQ(found("C:\\P\\A\\B\\*.*"), b_files);
    EXPECT_EQ(dos_folders_watched(), 0u);
    // A change beside the path has P read again, and the path still holds.
    fixture.file("p/beside", "");
    const std::size_t read = dos_folders_read();
    EXPECT_EQ(found("C:\\P\\A\\B\\*.*"), b_files);
    EXPECT_EQ(dos_folders_read(), read + 2);
    fs::rename(fixture / "p/a", fixture / "p/z");
    EXPECT_EQ(found("C:\\P\\A\\B\\*.*"), Names{});
    EXPECT_EQ(found("C:\\P\\Z\\B\\*.*"), b_files);
}

TEST(DosPathMounts, AFileSystemMountedOverAFolderKeptOpenIsSeenAtOnce) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    // Before the layer's first path, so that it watches the mount table the mounts below go to.
    TmpfsMount::own_mount_namespace();
    HeadlessHost host;
    FixtureDir fixture;
    fixture.file("mnt/old.txt", "o");
    fixture.file("mnt/sub/deep.txt", "d");
    host.mount('C', fixture.path());
    const Names below = {".", "..", "OLD.TXT", "SUB"};
    const Names deep = {".", "..", "DEEP.TXT"};
    // Both folders kept open, and no key read in between that would let them go.
    ASSERT_EQ(found("C:\\MNT\\SUB\\*.*"), deep);
    ASSERT_EQ(found("C:\\MNT\\*.*"), below);
    {
        TmpfsMount over(64 << 10, fixture / "mnt");
        if (!over.mounted()) GTEST_SKIP() << "tmpfs cannot be mounted here";
        std::ofstream(fixture / "mnt" / "new.txt") << "n";
        EXPECT_EQ(found("C:\\MNT\\*.*"), (Names{".", "..", "NEW.TXT"}));
        EXPECT_EQ(found("C:\\MNT\\SUB\\*.*"), Names{});
        ASSERT_EQ(found("C:\\MNT\\*.*"), (Names{".", "..", "NEW.TXT"}));
        // As `umount -l`: the folder kept open is the detached file system's, no longer the path's.
        ASSERT_TRUE(over.unmount(MNT_DETACH));
        EXPECT_EQ(found("C:\\MNT\\*.*"), below);
        EXPECT_EQ(found("C:\\MNT\\SUB\\*.*"), deep);
    }
}

// A storm of signals (a resize sends one, and a window dragged hundreds a second) interrupts even a
// look at the mount table that does not wait; asked again, it is not taken for a mount, which
// would make every path prove its folders afresh. (Another test's mount may come meanwhile: a few.)
TEST(DosMountWatch, SignalsThatInterruptTheLookAreNoMount) {
    HeadlessHost host;
    dos_watches_take();
    const uint64_t before = dos_mount_changes();
    struct sigaction storm {};
    storm.sa_handler = [](int) {};
    struct sigaction previous {};
    ASSERT_EQ(sigaction(SIGALRM, &storm, &previous), 0);
    const itimerval every_20_us{{0, 20}, {0, 20}};
    const itimerval off{};
    ASSERT_EQ(setitimer(ITIMER_REAL, &every_20_us, nullptr), 0);
    for (int look = 0; look < 20000; ++look) dos_watches_take();
    setitimer(ITIMER_REAL, &off, nullptr);
    sigaction(SIGALRM, &previous, nullptr);
    EXPECT_LT(dos_mount_changes() - before, 10u);
}

}  // namespace
}  // namespace vantro::platform
