// The long-name search on the host's own folders: host names in byte order, the mask, exact sizes
// and times, wildcards, why a search failed, paths of any length, freshness, and a walk that
// reads each folder once and makes no DOS name.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/dos_control.h"
#include "platform/dos/dos_state.h"
#include "platform/platform.h"
#include "tests/scenario/dos_found.h"
#include "tests/scenario/faults_support.h"
#include "tests/scenario/lfn_support.h"
#include "tests/support/file_times.h"
#include "tests/support/headless_host.h"

namespace vantro::platform {
namespace {

using test_support::FixtureDir;
using test_support::HeadlessHost;
using test_support::lfn_found;
using test_support::Names;
namespace fs = std::filesystem;

// Runs the long-name search over real folders and compares names, attributes, sizes, times and
// error codes with what each test laid down. Most tests build a tree in the fixture and then
// search it by a pattern under root: lfn_found gives the whole list of names, while find_one
// reduces the first match to a Found. Later tests lean on state that outlives one search, namely
// the listing clock, the count of folders read, folders held open and the process's descriptor
// limit, so the order of their steps matters.
struct Found {
    int rc = -1;
    int error = 0;
    uint8_t attrib = 0;
    int64_t size = 0;
    int64_t write_time = 0;
};

// Takes only the first match, so a pattern should name one entry when its attributes or size
// matter. The record's error is copied whatever the return code, which lets failure tests read it
// directly. The default mask 0x37 is 0x01, 0x02, 0x04, 0x10 and 0x20 together, so hidden entries
// and folders are found too.
Found find_one(const std::string& pattern, uint8_t mask = 0x37) {
    LfnFindRecord record;
    const int rc = lfn_find_first(pattern.c_str(), mask, record);
    return {rc, record.error, record.attrib, record.size, record.write_time};
}

using LfnFind = test_support::LinuxModeTest;

// Byte order puts "B" (0x42) and "Z" (0x5A) before "a" (0x61), a name before any longer one it
// begins ("a", then "a b"), and 0xFF last, so bytes must compare as unsigned.
TEST_F(LfnFind, EntriesComeInByteOrderOfTheirHostNamesDotsFirstButAtTheRoot) {
    for (const char* name : {"b", "B", "a", ".x", "caf\xC3\xA9", "Z", "a b", "\xFF", "new\nline", "back\\slash"})
        fixture.file(name, "");
    EXPECT_EQ(lfn_found(root + "*"), (Names{".", "..", ".x", "B", "Z", "a", "a b", "b", "back\\slash", "caf\xC3\xA9",
                                            "new\nline", "\xFF"}));
    // What else the host keeps in its root is unknown, so only two facts are checked: no dot entry
    // leads the list, and "tmp" is in it.
    const Names at_root = lfn_found("/*");
    ASSERT_FALSE(at_root.empty());
    EXPECT_NE(at_root.front(), ".");
    EXPECT_NE(std::find(at_root.begin(), at_root.end(), "tmp"), at_root.end());
}

TEST_F(LfnFind, NamesSharingLongStemsComeInByteOrderWhereverTheyDiffer) {
    // 16 bytes shared, then a difference in the first word past them, in a later one, in the
    // bytes after the last whole word, a high byte against a low one, and a name that begins another.
    const std::string stem = "IMG_20230525_1554";
    Names names;
    for (const char* tail :
         {"01.jpg", "02.jpg", "01.jpeg", "01.jpg.bak", "0123456789abcdef", "0123456789abcdeg", "01234567z",
          "01234567\xC3\xA9", "0123456789abcdefgh", "0123456789abcdefgH", "", "\xFF", "a"}) {
        // The empty tail leaves the bare stem, which must come before every longer name. Elsewhere
        // one byte decides: "01.jpeg" precedes "01.jpg" because 'e' is below 'g'.
        names.push_back(stem + tail);
        fixture.file(names.back(), "");
    }
    std::sort(names.begin(), names.end());  // std::string compares its bytes unsigned
    names.insert(names.begin(), {".", ".."});
    EXPECT_EQ(lfn_found(root + "*"), names);
}

TEST_F(LfnFind, MasksChooseEntriesAsDosDoes) {
    fixture.file("a.txt", "abc");
    fixture.file(".hidden", "h");
    fixture.file("sub/x", "");
    fixture.dir(".git");
    // The archive bit does not filter, so a.txt is listed under 0x10 and even under 0x00. A folder
    // needs 0x10 and a dot-name needs 0x02, so .git needs both and is missing here. Taking 0x10
    // away, as 0x27 does, also drops "." and "..".
    EXPECT_EQ(lfn_found(root + "*", 0x10), (Names{".", "..", "a.txt", "sub"}));
    EXPECT_EQ(lfn_found(root + "*", 0x27), (Names{".hidden", "a.txt"}));
    EXPECT_EQ(lfn_found(root + "*", 0x37), (Names{".", "..", ".git", ".hidden", "a.txt", "sub"}));
    EXPECT_EQ(lfn_found(root + "*", 0x00), (Names{"a.txt"}));
}

TEST_F(LfnFind, AttributesSizesAndTimesAreTheHostsOwn) {
    test_support::make_every_kind(fixture, 5LL << 30);
    test_support::make_socket(fixture / "sock");
    // Times a narrower or DOS-style field would lose: 1960 is a negative count of seconds, 2200
    // lies past 32 bits, and its odd second would not survive DOS's two-second steps.
    const struct {
        const char* name;
        std::time_t when;
    } dated[] = {{"epoch", 0}, {"before", test_support::utc_time(1960, 6, 1, 12)},
                 {"far", test_support::utc_time(2200, 1, 1, 0, 0, 1)}, {"plain", test_support::utc_time(2023, 5, 25, 15, 54)}};
    for (const auto& d : dated) {
        // Only names not there yet are created, since rewriting "plain" with one byte would break
        // the size of 5 expected below.
        if (!fs::exists(fixture / d.name)) fixture.file(d.name, "x");
        ASSERT_TRUE(test_support::set_file_time(fixture / d.name, d.when)) << d.name;
    }

    // Attributes are sums: 0x21 is archive with read-only, 0x22 archive with hidden. A link's size
    // is the length of the path it stores, and 5 << 30 is 5368709120, more than 32 bits can hold.
    const struct {
        const char* name;
        uint8_t attrib;
        int64_t size;
    } cases[] = {
        {"plain", 0x20, 5},
        {"locked", 0x21, 1},
        {".dot", 0x22, 0},
        {"folder", 0x10, 0},
        // A link is a file of its own size, never a folder.
        {"dirlink", 0x20, static_cast<int64_t>((fixture / "folder").string().size())},
        {"fifo", 0x20, 0},
        {"sock", 0x20, 0},
        {"sparse", 0x20, 5LL << 30},
    };
    for (const auto& c : cases) {
        const Found f = find_one(root + c.name);
        ASSERT_EQ(f.rc, 0) << c.name;
        EXPECT_EQ(f.attrib, c.attrib) << c.name;
        EXPECT_EQ(f.size, c.size) << c.name;
    }
    for (const auto& d : dated) EXPECT_EQ(find_one(root + d.name).write_time, d.when) << d.name;
}

TEST_F(LfnFind, WildcardsMatchTheLastComponentByteForByte) {
    for (const char* name : {"share", "Share", "s", "sx", ".s", "x.conf", "y.conf.bak"}) fixture.file(name, "");
    // Unlike in a shell, a leading dot is matched by a star, so "*s*" finds ".s". "?" gives just
    // "s", although "." is one byte long as well.
    const struct {
        const char* pattern;
        Names names;
    } cases[] = {
        {"s*", {"s", "share", "sx"}},
        {"S*", {"Share"}},
        {"?", {"s"}},
        {"s?", {"sx"}},
        {"*s*", {".s", "s", "share", "sx"}},
        {"*h*", {"Share", "share"}},
        {"*.conf", {"x.conf"}},
        {"share", {"share"}},
        {"nothing*", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(lfn_found(root + c.pattern), c.names) << c.pattern;
}

TEST_F(LfnFind, AFailedSearchSaysWhy) {
    fixture.file("file.txt", "x");
    fixture.file("real/inside.txt", "y");
    fs::create_directory_symlink(fixture / "real", fixture / "link");
    // The error tells which half of the pattern failed: path_not_found when the folder before the
    // last slash cannot be searched as a folder, file_not_found when it can but nothing in it
    // matches, as with the empty last component of "real/".
    const struct {
        std::string pattern;
        int error;
    } cases[] = {
        {root + "missing/*", lfn_error::path_not_found},
        {root + "file.txt/*", lfn_error::path_not_found},
        // Never through a link: a link is a file.
        {root + "link/*", lfn_error::path_not_found},
        {root + "real/none*", lfn_error::file_not_found},
        {root + "real/", lfn_error::file_not_found},
    };
    for (const auto& c : cases) {
        const Found f = find_one(c.pattern);
        EXPECT_EQ(f.rc, -1) << c.pattern;
        EXPECT_EQ(f.error, c.error) << c.pattern;
    }
    LfnFindRecord record;
    ASSERT_EQ(lfn_find_first((root + "real/*.txt").c_str(), 0x37, record), 0);
    // One file matches, so the second step already ends the search. The end is lasting: the name
    // is emptied, and a further call fails again.
    EXPECT_EQ(lfn_find_next(record), -1);
    EXPECT_EQ(record.error, lfn_error::no_more_files);
    EXPECT_STREQ(record.name, "");
    EXPECT_EQ(lfn_find_next(record), -1);
}

TEST_F(LfnFind, AFolderThatCannotBeReadIsDeniedAndOneWeMayPassThroughLeadsOn) {
    fixture.file("shut/secret.txt", "s");
    fixture.file("pass/open/seen.txt", "v");
    // Files and modes are all set before root's rights are dropped below. The fixture itself gets
    // 0755 so that the process can still pass through it afterwards.
    fs::permissions(fixture.path(), fs::perms(0755));
    fs::permissions(fixture / "pass/open", fs::perms(0755));
    fs::permissions(fixture / "shut", fs::perms::none);
    // Its names cannot be read, but it can be passed through to a folder below.
    fs::permissions(fixture / "pass", fs::perms(0711));
    const test_support::WithoutRootRights user;
    if (!user.bits_apply()) GTEST_SKIP() << "permission bits do not stop this process";

    EXPECT_EQ(find_one(root + "shut/*").error, lfn_error::access_denied);
    // No "inner" exists, yet the answer is access_denied, because a folder without search
    // permission does not reveal what it holds. Under "pass", mode 0711 allows the lookup, so a
    // missing folder there is path_not_found.
    EXPECT_EQ(find_one(root + "shut/inner/*").error, lfn_error::access_denied);
    EXPECT_EQ(find_one(root + "pass/*").error, lfn_error::access_denied);
    EXPECT_EQ(lfn_found(root + "pass/open/*"), (Names{".", "..", "seen.txt"}));
    // Again, with the folders on the path kept from the search before.
    EXPECT_EQ(lfn_found(root + "pass/open/*"), (Names{".", "..", "seen.txt"}));
    EXPECT_EQ(find_one(root + "pass/gone/*").error, lfn_error::path_not_found);
    // Both show as folders in the folder above.
    EXPECT_EQ(find_one(root + "shut").attrib, 0x10);
    EXPECT_EQ(find_one(root + "pass").attrib, 0x10);
}

TEST_F(LfnFind, PathsPastPathMaxAndRelativePathsResolve) {
    // Each level adds 41 bytes with its slash, so 150 levels make 6150, well past a PATH_MAX of
    // 4096. The assertion below keeps the test from passing on a path that is too short.
    const std::string name(40, 'd');
    const std::string deepest = test_support::make_chain(root, 150, name, 7);
    ASSERT_GT(deepest.size(), std::size_t{PATH_MAX});
    fixture.file("sub/here.txt", "");
    EXPECT_EQ(lfn_found(deepest + "*"), (Names{".", "..", "deepest.txt"}));
    EXPECT_EQ(find_one(deepest + "deepest.txt").size, 7);
    // From the current directory, the fixture.
    EXPECT_EQ(lfn_found("sub/*"), (Names{".", "..", "here.txt"}));
    EXPECT_EQ(lfn_found("./sub/../sub/h*"), (Names{"here.txt"}));
    EXPECT_EQ(lfn_found("s*", 0x10), (Names{"sub"}));
    // The chain is removed starting from an open folder, since a system call refuses a single path
    // longer than PATH_MAX.
    test_support::remove_below(open(fixture.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

TEST_F(LfnFind, AWalkReadsEachFolderOnceAndMakesNoDosName) {
    for (const char* folder : {"a/b/c", "a/b/d", "a/e", "Long Folder Name/x", "f"}) fixture.dir(folder);
    fixture.file("a/b/c/file.txt", "1");
    // Folders just made count as read within their time's granularity; an hour on, they do not.
    timespec later{};
    clock_gettime(CLOCK_REALTIME, &later);
    later.tv_sec += 3600;
    dos_set_listing_clock(later);
    // Paths through the folders above the fixture often enough that they are watched, so that
    // other work in them (a busy /tmp) reads none of them again.
    for (int i = 0; i < 70; ++i) ASSERT_FALSE(lfn_found(root + "*").empty());

    // Taken after the warm-up searches, so that only the walk's own reads are counted.
    const std::size_t read_before = dos_folders_read();
    int folders = 0;
    std::vector<std::string> pending{root};
    while (!pending.empty()) {
        // A copy, because the pushes below may move the vector's storage while the folder's name
        // is still in use.
        const std::string folder = pending.back();
        pending.pop_back();
        ++folders;
        LfnFindRecord record;
        for (int rc = lfn_find_first((folder + "*").c_str(), 0x37, record); rc == 0; rc = lfn_find_next(record)) {
            const std::string name = record.name;
            // The dot entries carry the directory bit too; following them would send the walk
            // round in circles or up out of the fixture.
            if ((record.attrib & dos_attr::directory) != 0 && name != "." && name != "..")
                pending.push_back(folder + name + "/");
        }
    }
    // The nine are the root, a, a/b, a/b/c, a/b/d, a/e, Long Folder Name, its x, and f. An equal
    // count of reads means that neither stepping through a search nor resolving a deeper path
    // reads a folder again.
    EXPECT_EQ(folders, 9);
    EXPECT_EQ(dos_folders_read() - read_before, 9u) << "each folder read once, for its search";
    EXPECT_EQ(dos_state().name_memory.bytes, 0u);
    EXPECT_TRUE(dos_state().name_memory.folders.empty());
}

TEST_F(LfnFind, AFolderChangedOnThePathIsSeenAtOnce) {
    fixture.file("a/b/old.txt", "x");
    const std::string pattern = root + "a/b/*";
    ASSERT_EQ(lfn_found(pattern), (Names{".", "..", "old.txt"}));
    // The search before this has just used a/b, so anything remembered about that path is now out
    // of date.
    fs::rename(fixture / "a", fixture / "z");
    EXPECT_EQ(find_one(pattern).error, lfn_error::path_not_found);
    EXPECT_EQ(lfn_found(root + "z/b/*"), (Names{".", "..", "old.txt"}));
    // Makes a different folder under the old path. Listing new.txt without old.txt shows that the
    // path is resolved afresh and not taken to the renamed folder.
    fixture.file("a/b/new.txt", "y");
    EXPECT_EQ(lfn_found(pattern), (Names{".", "..", "new.txt"}));
    fs::remove_all(fixture / "a/b");
    fixture.file("a/b", "now a file");
    EXPECT_EQ(find_one(pattern).error, lfn_error::path_not_found);
    EXPECT_EQ(find_one(root + "a/b").attrib, 0x20);
}

TEST_F(LfnFind, NoFolderBelowTheRootIsHeldOnceTheProgramWaitsForAKey) {
    fixture.file("a/b/c/note.txt", "n");
    // The folder the fixture stands in: nothing below it, the fixture included, stays open.
    const fs::path above = fs::path(root).parent_path().parent_path();
    ASSERT_EQ(lfn_found(root + "a/b/c/*"), (Names{".", "..", "note.txt"}));
    // Folders must be held at this point, or finding none after the release would prove nothing.
    // The last search shows that a release costs no correctness, as the path can be opened again.
    ASSERT_FALSE(test_support::folders_held_below(above).empty());
    dos_release_folders();
    EXPECT_EQ(test_support::folders_held_below(above), std::vector<std::string>{});
    EXPECT_EQ(lfn_found(root + "a/b/c/*"), (Names{".", "..", "note.txt"}));
}

TEST(LfnMode, LongNamesLetTheProcessOpenAsManyFilesAsItsHardLimitAllows) {
    HeadlessHost host;
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    if (saved.rlim_max < 512) GTEST_SKIP() << "a hard limit of " << saved.rlim_max << " leaves no room to test";
    rlimit low = saved;
    // Only the soft limit is lowered. The hard limit stays, because a process without privileges
    // could not raise it again, and it is the value that long names are expected to reach.
    low.rlim_cur = 256;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    dos_enable_long_names(false);
    rlimit now{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &now), 0);
    EXPECT_EQ(now.rlim_cur, 256u) << "DOS mode leaves it";
    dos_enable_long_names(true);
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &now), 0);
    EXPECT_EQ(now.rlim_cur, saved.rlim_max);
    // The limit belongs to the whole process, so it is put back for the tests that run afterwards.
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
}

}  // namespace
}  // namespace vantro::platform
