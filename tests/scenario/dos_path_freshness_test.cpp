// Paths through folders kept open from the last search: a folder on the way that changed is seen
// at once, a change beside the path leaves it as it was, and a change that left a folder's time
// as it was is still seen while it lies within the timestamp granularity.
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos/dos_control.h"
#include "platform/platform.h"
#include "tests/support/headless_host.h"

namespace vantro::platform {
namespace {

using testing::FixtureDir;
using testing::HeadlessHost;
namespace fs = std::filesystem;
using Names = std::vector<std::string>;

Names found(const std::string& pattern) {
    Names names;
    FindRecord record;
    for (int rc = dos_find_first(pattern.c_str(), 0x37, record); rc == 0; rc = dos_find_next(record))
        names.emplace_back(record.name);
    return names;
}

// Sets the folder's modification time to `when`.
void set_mtime(const fs::path& folder, const timespec& when) {
    const timespec times[2] = {{0, UTIME_OMIT}, when};
    ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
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
    // A time of a moment ago: a change now may land in the same tick of the coarse clock the
    // file system takes its times from, and so leave the time as it was.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    set_mtime(fixture / "a", now);
    host.mount('C', fixture.path());
    ASSERT_EQ(found("C:\\A\\OLD\\*.*"), (Names{".", "..", "X.TXT"}));
    fixture.file("a/new/y.txt", "y");
    set_mtime(fixture / "a", now);
    ASSERT_EQ(mtime_of(fixture / "a").tv_nsec, now.tv_nsec);
    EXPECT_EQ(found("C:\\A\\NEW\\*.*"), (Names{".", "..", "Y.TXT"}));
}

}  // namespace
}  // namespace vantro::platform
