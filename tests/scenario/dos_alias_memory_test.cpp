// Aliases once handed out keep naming the same entry for the rest of the run, however look-alike
// names come and go beside them: a path the program stored must not lead to another entry.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/dos_control.h"
#include "platform/platform.h"
#include "tests/scenario/dos_found.h"
#include "tests/scenario/faults_support.h"
#include "tests/support/file_times.h"
#include "tests/support/screen_text.h"
#include "ui/screen.h"

namespace vantro::test_support {
namespace {

namespace fs = std::filesystem;
namespace key = ui::key;
namespace pf = platform;

class DosAliasMemory : public ::testing::Test {
protected:
    HeadlessHost host;
    FixtureDir tree;
};

TEST_F(DosAliasMemory, AliasesStayWithTheirEntriesAsLookAlikesComeAndGo) {
    tree.file("longname-b/B.TXT", "b");
    host.mount('D', tree.path());
    EXPECT_EQ(found("D:\\*.*"), (Names{"LONGNA~1"}));

    // A look-alike that sorts first would take ~1 if the folder were named afresh.
    tree.file("longname-a/A.TXT", "a");
    EXPECT_EQ(found("D:\\*.*"), (Names{"LONGNA~2", "LONGNA~1"}));
    EXPECT_EQ(found("D:\\LONGNA~1\\*.TXT"), (Names{"B.TXT"}));
    EXPECT_EQ(found("D:\\LONGNA~2\\*.TXT"), (Names{"A.TXT"}));

    // While b is gone its alias is held: a newcomer never takes it, and b gets it back.
    fs::remove_all(tree / "longname-b");
    tree.dir("longname-c");
    EXPECT_EQ(found("D:\\*.*"), (Names{"LONGNA~2", "LONGNA~3"}));
    EXPECT_EQ(found("D:\\LONGNA~1\\*.*"), Names{});
    tree.file("longname-b/B2.TXT", "b");
    EXPECT_EQ(found("D:\\*.*"), (Names{"LONGNA~2", "LONGNA~1", "LONGNA~3"}));

    // A valid name does not take an alias another entry holds, even a gone one's.
    fs::remove_all(tree / "longname-c");
    tree.file("LONGNA~3", "");
    EXPECT_EQ(found("D:\\*.*"), (Names{"LONGNA~4", "LONGNA~2", "LONGNA~1"}));
    // But one no entry was given takes itself, as always.
    tree.file("LONGNA~9", "");
    EXPECT_EQ(found("D:\\LONGNA~9"), (Names{"LONGNA~9"}));
}

TEST_F(DosAliasMemory, AFolderReadFirstAfterAChangeAndAFreshMountUseTheFirstTimeRule) {
    tree.file("one/longname-b", "");
    tree.file("two/longname-b", "");
    host.mount('D', tree.path());
    EXPECT_EQ(found("D:\\ONE\\LONGNA*.*"), (Names{"LONGNA~1"}));

    tree.file("one/longname-a", "");
    tree.file("two/longname-a", "");
    EXPECT_EQ(found("D:\\ONE\\LONGNA*.*"), (Names{"LONGNA~2", "LONGNA~1"}));
    EXPECT_EQ(found("D:\\TWO\\LONGNA*.*"), (Names{"LONGNA~1", "LONGNA~2"}));

    // A new mount, like a new run, names every folder afresh.
    host.mount('D', tree.path());
    EXPECT_EQ(found("D:\\ONE\\LONGNA*.*"), (Names{"LONGNA~1", "LONGNA~2"}));
}

TEST_F(DosAliasMemory, EnterOnAListedFolderShowsItsOwnFilesAfterALookAlikeAppears) {
    tree.file("longname-b/B.TXT", "b");
    host.mount('D', tree.path());
    Script script;
    script.key(key::down, [&] { EXPECT_EQ(host.text_at(2, 9, 13), " D:\\LONGNA~1\\"); });
    script.key(key::enter, [&] { tree.file("longname-a/A.TXT", "a"); });
    script.key(key::esc, [&] {
        EXPECT_NE(host.text_at(37, 6, 41).find("D:\\LONGNA~1\\"), std::string::npos);
        EXPECT_EQ(host.text_at(38, 8, 8), "B       ");
        EXPECT_EQ(host.text_at(38, 9, 8), "        ");
    });
    script.keys({key::esc, 'q'});
    EXPECT_EQ(run_script(host, script, {"D:\\"}), 1);
}

TEST_F(DosAliasMemory, ALookAlikeNewInAWatchedFolderTakesNoAliasHandedOut) {
    if (!fs::exists("/proc/self/fd")) GTEST_SKIP() << "watches are made through /proc";
    tree.file("p/longname-b/B.TXT", "b");
    const std::time_t now = std::time(nullptr);
    // Both folders quiet for long, so that only what changes P reads it again.
    ASSERT_TRUE(set_file_time(tree / "p", now - 7200));
    ASSERT_TRUE(set_file_time(tree.path(), now - 7200));
    host.mount('D', tree.path());
    EXPECT_EQ(found("D:\\P\\LONGNA~1\\*.TXT"), (Names{"B.TXT"}));
    // P changes once: its names are read again and it is watched from then on, so the path
    // through it holds by its watch, whatever comes beside the name on the path.
    const std::size_t watched = pf::dos_folders_watched();
    ASSERT_TRUE(set_file_time(tree / "p", now - 3600));
    EXPECT_EQ(found("D:\\P\\LONGNA~1\\*.TXT"), (Names{"B.TXT"}));
    ASSERT_EQ(pf::dos_folders_watched(), watched + 1);

    // A look-alike that sorts first: named afresh, the folder would give it LONGNA~1. The path
    // holds by the watch (only the folder searched is read).
    tree.file("p/longname-a/A.TXT", "a");
    const std::size_t read = pf::dos_folders_read();
    EXPECT_EQ(found("D:\\P\\LONGNA~1\\*.TXT"), (Names{"B.TXT"}));
    EXPECT_EQ(pf::dos_folders_read(), read + 1);
    EXPECT_EQ(found("D:\\P\\*.*"), (Names{".", "..", "LONGNA~2", "LONGNA~1"}));
    EXPECT_EQ(found("D:\\P\\LONGNA~2\\*.TXT"), (Names{"A.TXT"}));
    EXPECT_EQ(found("D:\\P\\LONGNA~1\\*.TXT"), (Names{"B.TXT"}));
}

}  // namespace
}  // namespace vantro::test_support
