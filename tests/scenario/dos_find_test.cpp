// Directory search on a drive mounted on a fixture folder: which entries a mask returns, their
// names, attributes, sizes and dates, lookup by DOS names, and the current directory.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/dos_control.h"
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
namespace fs = std::filesystem;

// The record of the one entry `pattern` names.
struct Found {
    // Starts false so that the empty result of a failed search can't pass for an entry whose
    // fields happen to be zero.
    bool ok = false;
    uint8_t attrib = 0;
    uint16_t date = 0;
    uint16_t time = 0;
    int32_t size = 0;
};
// Takes only the first match and never calls dos_find_next, so patterns here name one entry
// exactly. Mask 0x37 admits read-only, hidden, system, directory and archive entries, so none of
// those attributes keeps an entry out.
Found find_one(const char* pattern) {
    FindRecord record;
    if (dos_find_first(pattern, 0x37, record) != 0) return {};
    return {true, record.attrib, record.date, record.time, record.size};
}

// gtest builds a new object for each test. Members are destroyed in reverse order, so the fixture
// folder goes before the host does.
class DosFind : public ::testing::Test {
protected:
    HeadlessHost host;
    FixtureDir fixture;
};

TEST_F(DosFind, MasksChooseEntriesAsDosDoes) {
    fixture.file("a.txt", "abc");
    fixture.file(".hidden", "h");
    fixture.file("sub/x", "");
    fixture.dir(".git");
    host.mount('C', fixture.path());

    // The directory bit 0x10 adds folders to the ordinary files; it does not ask for folders
    // alone.
    EXPECT_EQ(found("C:\\*.*", 0x10), (Names{"A.TXT", "SUB"}));
    // Without 0x10 both folders drop out, while the hidden bit 0x02 lets .hidden in.
    EXPECT_EQ(found("C:\\*.*", 0x27), (Names{"HIDDEN~1", "A.TXT"}));
    // .git is hidden and a folder, so it needs both bits. The order follows the host names: .git
    // and .hidden precede a.txt, although A.TXT would sort ahead of GIT~1.
    EXPECT_EQ(found("C:\\*.*", 0x37), (Names{"GIT~1", "HIDDEN~1", "A.TXT", "SUB"}));
    EXPECT_EQ(found("C:\\*.*", 0x00), (Names{"A.TXT"}));
    // Only a subfolder has "." and "..", first; they are directories.
    EXPECT_EQ(found("C:\\SUB\\*.*", 0x37), (Names{".", "..", "X"}));
    EXPECT_EQ(found("C:\\SUB\\*.*", 0x27), (Names{"X"}));
    EXPECT_EQ(found("C:\\*.TXT", 0x37), (Names{"A.TXT"}));
    // With no wildcard the pattern names the folder's own entry, not what the folder holds.
    EXPECT_EQ(found("C:\\SUB", 0x10), (Names{"SUB"}));
}

TEST_F(DosFind, AttributesAndSizesOfEveryKindOfEntry) {
    // 3 << 30 is 3,221,225,472 bytes, more than the record's int32_t size can hold. SPARSE is
    // therefore expected at the largest value, 2,147,483,647, and not wrapped to a negative one.
    test_support::make_every_kind(fixture, 3LL << 30);
    host.mount('C', fixture.path());

    // Attributes are sums of bits: 0x20 archive, 0x21 archive and read-only, 0x22 archive and
    // hidden, 0x10 directory. A symbolic link's own size is the length of its target path, hence
    // the string size for DIRLINK.
    const struct {
        const char* pattern;
        uint8_t attrib;
        int32_t size;
    } cases[] = {
        {"C:\\PLAIN", 0x20, 5},
        {"C:\\LOCKED", 0x21, 1},
        {"C:\\DOT~1", 0x22, 0},
        {"C:\\FOLDER", 0x10, 0},
        // A link is a file of its own size, never a folder.
        {"C:\\DIRLINK", 0x20, static_cast<int32_t>((fixture / "folder").string().size())},
        {"C:\\FIFO", 0x20, 0},
        {"C:\\SPARSE", 0x20, 2'147'483'647},
    };
    for (const auto& c : cases) {
        const Found f = find_one(c.pattern);
        ASSERT_TRUE(f.ok) << c.pattern;
        EXPECT_EQ(f.attrib, c.attrib) << c.pattern;
        EXPECT_EQ(f.size, c.size) << c.pattern;
    }
    // The link can't be entered either, so a search through it finds nothing, not even "." and
    // "..".
    EXPECT_EQ(found("C:\\DIRLINK\\*.*", 0x37), Names{});
}

TEST_F(DosFind, SocketsAndDevicesAreFiles) {
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (fixture / "sock").string();
    // Strictly less, because copy writes no terminator: the zero-initialised address must keep at
    // least one zero byte after the path.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    // bind is what creates the socket's entry in the folder, so it has to come before the search.
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    host.mount('C', fixture.path());
    const Found f = find_one("C:\\SOCK");
    close(s);
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.attrib, 0x20);
}

TEST_F(DosFind, DatesAreLocalDosWordsClampedTo1980Through2107) {
    // DOS dates are local time; with UTC as the zone, the expected words follow directly from the
    // epoch seconds below.
    setenv("TZ", "UTC", 1);
    tzset();
    // A date word is (year - 1980) << 9 | month << 5 | day, a time word hour << 11 | minute << 5 |
    // seconds / 2. So 1994 gives 14 in the year field, and the 29 in the latest time means 58
    // seconds.
    const struct {
        const char* name;
        std::time_t when;
        uint16_t date;
        uint16_t time;
    } cases[] = {
        // 7 March 1994 14:05:00
        {"MARCH94", 763049100, (14 << 9) | (3 << 5) | 7, (14 << 11) | (5 << 5)},
        // 31 December 1979 23:59:59: the earliest DOS time instead
        {"OLD", 315532799, (0 << 9) | (1 << 5) | 1, 0},
        // 1 January 2108 00:00:00: the latest DOS time instead
        {"FUTURE", 4354819200, (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
        // 1 January 1980 00:00:01: seconds are counted in twos
        {"FIRST", 315532801, (1 << 5) | 1, 0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(test_support::set_file_time(fixture.file(c.name, "x"), c.when)) << c.name;
    }
    host.mount('C', fixture.path());
    for (const auto& c : cases) {
        const Found f = find_one((std::string("C:\\") + c.name).c_str());
        ASSERT_TRUE(f.ok) << c.name;
        EXPECT_EQ(f.date, c.date) << c.name;
        EXPECT_EQ(f.time, c.time) << c.name;
    }
}

TEST_F(DosFind, PathsResolveByAliasAndUpperCasedName) {
    fixture.file("Long Folder Name/file.txt", "x");
    fixture.file("Src/main.cpp", "x");
    host.mount('C', fixture.path(), "\\SRC");

    EXPECT_EQ(found("C:\\LONGFO~1\\*.*", 0x27), Names{"FILE.TXT"});
    // Drive letter and names match in lower case too.
    EXPECT_EQ(found("c:\\longfo~1\\file.txt", 0x27), Names{"FILE.TXT"});
    EXPECT_EQ(found("C:\\SRC\\*.*", 0x27), Names{"MAIN.CPP"});
    // Relative to the current directory, with and without the drive.
    EXPECT_EQ(found("*.*", 0x27), Names{"MAIN.CPP"});
    // With no backslash after the colon, the search starts in C:'s current directory, \SRC, set by
    // the mount.
    EXPECT_EQ(found("C:*.CPP", 0x27), Names{"MAIN.CPP"});
    EXPECT_EQ(found("..\\LONGFO~1\\*.*", 0x27), Names{"FILE.TXT"});
    // ".." stops at the drive's root.
    EXPECT_EQ(found("C:\\..\\..\\SRC\\..\\*.*", 0x10), (Names{"LONGFO~1", "SRC"}));
    // ".." does not simply cancel the name before it: NOWHERE must exist for the path to resolve.
    EXPECT_EQ(found("C:\\NOWHERE\\..\\*.*", 0x10), Names{});
    // A long name is no DOS name, and other drives do not exist.
    EXPECT_EQ(found("C:\\Long Folder Name\\*.*", 0x27), Names{});
    EXPECT_EQ(found("D:\\*.*", 0x37), Names{});
    EXPECT_EQ(found("C:\\NOWHERE\\*.*", 0x37), Names{});
}

TEST_F(DosFind, AChangedFolderShowsItsNewContent) {
    fixture.file("one", "1");
    host.mount('C', fixture.path());
    EXPECT_EQ(found("C:\\*.*", 0x37), Names{"ONE"});
    fixture.file("two", "22");
    fs::remove(fixture / "one");
    EXPECT_EQ(found("C:\\*.*", 0x37), Names{"TWO"});
    // The name stays and only the content grows from 2 to 4 bytes, so a size remembered from the
    // earlier search would show here.
    fixture.file("two", "4444");
    EXPECT_EQ(find_one("C:\\TWO").size, 4);
}

TEST_F(DosFind, NestedSearchesKeepTheirOwnPlace) {
    fixture.file("a/1", "");
    fixture.file("a/2", "");
    fixture.file("b/3", "");
    host.mount('C', fixture.path());
    Names walked;
    FindRecord outer;
    // The inner search runs between two steps of the outer one, so each place must belong to its
    // own record. A single shared place would lose the outer walk after A.
    for (int rc = dos_find_first("C:\\*.*", 0x37, outer); rc == 0; rc = dos_find_next(outer)) {
        walked.emplace_back(outer.name);
        FindRecord inner;
        const std::string pattern = std::string("C:\\") + outer.name + "\\*.*";
        for (int r = dos_find_first(pattern.c_str(), 0x27, inner); r == 0; r = dos_find_next(inner))
            walked.emplace_back(inner.name);
    }
    EXPECT_EQ(walked, (Names{"A", "1", "2", "B", "3"}));
    // The loop already ran outer to its end; asking again still reports the end.
    EXPECT_EQ(dos_find_next(outer), -1);
}

TEST_F(DosFind, DirectoriesPastTheDepthLimitAreNotShown) {
    // "C:\" and seven names of eight characters with their backslashes: 66 characters.
    std::string relative;
    for (int level = 1; level <= 8; ++level)
        relative += std::string(8, static_cast<char>('A' + level - 1)) + "/";
    fixture.dir(relative);
    fixture.file("AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGGGGG/file.txt", "");
    // Z would bring the path to 68 characters with its closing backslash, so even a one-letter
    // folder is too deep.
    fixture.dir("AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGGGGG/Z");
    host.mount('C', fixture.path());

    const std::string level6 = "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\";
    EXPECT_EQ(found((level6 + "*.*").c_str(), 0x37), (Names{".", "..", "GGGGGGGG"}));
    // Files still show at the deepest level; no folder below it does, however short its name.
    EXPECT_EQ(found((level6 + "GGGGGGGG\\*.*").c_str(), 0x37), (Names{".", "..", "FILE.TXT"}));
    // The folder exists on the host, yet naming it outright doesn't reach it: the limit holds for
    // paths as well as listings.
    EXPECT_EQ(found((level6 + "GGGGGGGG\\HHHHHHHH\\*.*").c_str(), 0x37), Names{});
}

TEST_F(DosFind, CurrentDirectoryAsDosGivesIt) {
    fixture.dir("work/deeper");
    host.mount('C', fixture.path());
    char buffer[80];
    dos_get_current_dir(buffer);
    EXPECT_STREQ(buffer, "C:\\");
    ASSERT_TRUE(dos_set_current('c', "\\work\\deeper"));
    dos_get_current_dir(buffer);
    EXPECT_STREQ(buffer, "C:\\WORK\\DEEPER");
    // A refused change leaves the previous directory in force, as the next read shows.
    EXPECT_FALSE(dos_set_current('C', "\\MISSING"));
    dos_get_current_dir(buffer);
    EXPECT_STREQ(buffer, "C:\\WORK\\DEEPER");
    // Mounting D: also makes it the current drive, and the ".." folds the starting directory back
    // to the root, which keeps its backslash.
    host.mount('D', fixture / "work", "\\DEEPER\\..");
    dos_get_current_dir(buffer);
    EXPECT_STREQ(buffer, "D:\\");
}

TEST_F(DosFind, TheCurrentDirectoryKeepsItsFolderAndAliasWhenALookAlikeAppears) {
    fixture.file("Work Folder/mine.txt", "");
    // The alias is resolved while Work Folder is the only candidate for it, before the look-alike
    // exists.
    host.mount('C', fixture.path(), "\\WORKFO~1");
    fixture.file("Work Fold/other.txt", "");  // sorts first, but WORKFO~1 is taken
    EXPECT_EQ(found("*.*", 0x27), Names{"MINE.TXT"});
    char buffer[80];
    dos_get_current_dir(buffer);
    EXPECT_STREQ(buffer, "C:\\WORKFO~1");
    // Both names shorten to WORKFO, so the newcomer gets the next free number.
    EXPECT_EQ(found("C:\\WORKFO~2\\*.*", 0x27), Names{"OTHER.TXT"});
}

}  // namespace
}  // namespace vantro::platform
