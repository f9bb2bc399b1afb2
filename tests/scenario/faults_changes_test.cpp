// Folders and files that change under the program between one key and the next: each journey is
// the whole program, and the change is made while it waits for the key that meets it.
#include <gtest/gtest.h>

#include "tests/support/screen_text.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos_control.h"
#include "platform/pc/heap_control.h"
#include "tests/scenario/faults_support.h"
#include "ui/colours.h"
#include "ui/screen.h"

namespace vantro::test_support {
namespace {

namespace key = ui::key;

const std::string no_files_row = "\xB3     " " No files in this directory " "      \xB3";

class FaultsChanges : public ::testing::Test {
protected:
    void SetUp() override { host.mount('D', tree.path()); }

    HeadlessHost host;
    FixtureDir tree;
};

TEST_F(FaultsChanges, AFolderRemovedAfterTheScanHasNoFiles) {
    tree.file("A/X.TXT", "x");
    tree.file("B/Y.TXT", "y");
    Script script;
    script.key(key::down);
    script.key(key::enter, [&] { std::filesystem::remove_all(tree / "A"); });
    script.key(key::esc, [&] {
        EXPECT_EQ(host.text_at(37, 6, 41), '\xDA' + repeat(rule, 15) + "D:\\A\\*.*" + repeat(rule, 16) + "\xBF");
        EXPECT_EQ(host.text_at(37, 7, 41), no_files_row);
    });
    // Back in the list on the same row, and the folder next to it still lists its file.
    script.key(key::down, [&] {
        EXPECT_EQ(host.text_at(2, 9, 8), " D:\\A\\  ");
        EXPECT_TRUE(host.attrs_are(9, 2, 29, ui::highlight_attr));
    });
    script.key(key::enter);
    script.key(key::esc, [&] { EXPECT_EQ(host.text_at(38, 8, 8), "Y       "); });
    script.keys({key::esc, 'q'});
    EXPECT_EQ(run_script(host, script, {"D:\\"}), 1);
}

TEST_F(FaultsChanges, AFileGoneOrReplacedSinceTheListCannotBeOpened) {
    struct Case {
        const char* what;
        void (*spoil)(const std::filesystem::path&);
        bool as_user = false;  // root would read the file whatever its bits say
    };
    // The fixture may be passed through by everyone, so that a user is stopped only by the file.
    std::filesystem::permissions(tree.path(), std::filesystem::perms(0755));
    const Case cases[] = {
        {"made unreadable",
         [](const std::filesystem::path& p) { std::filesystem::permissions(p, std::filesystem::perms::none); }, true},
        {"removed", [](const std::filesystem::path& p) { std::filesystem::remove(p); }},
        {"replaced by a folder",
         [](const std::filesystem::path& p) {
             std::filesystem::remove(p);
             std::filesystem::create_directory(p);
         }},
        {"replaced by a pipe",
         [](const std::filesystem::path& p) {
             std::filesystem::remove(p);
             ASSERT_EQ(mkfifo(p.c_str(), 0644), 0);
         }},
    };
    for (const Case& c : cases) {
        const auto note = tree.file("NOTE.TXT", "text\r\n");
        std::optional<WithoutRootRights> user;
        if (c.as_user) {
            // The user's own file, which the user may then lock.
            if (geteuid() == 0) {
                ASSERT_EQ(chown(note.c_str(), WithoutRootRights::user_id, WithoutRootRights::user_id), 0);
            }
            user.emplace();
            if (!user->bits_apply()) continue;
        }
        std::size_t blocks_in_list = 0;
        Script script;
        script.key(key::enter, [&] { blocks_in_list = platform::heap_blocks_in_use(); });
        script.key(key::enter, [&] { c.spoil(note); });
        script.key(key::esc, [&] {
            EXPECT_EQ(host.text_at(37, 7, 41), '\xB3' + std::string(11, ' ') + " Can't open file " +
                                                   std::string(11, ' ') + "\xB3")
                << c.what;
            EXPECT_EQ(host.text_at(62, 2, 14), std::string(14, ' ')) << c.what;
        });
        // The file list stands as it was; Esc leaves it and gives back every block.
        script.key(key::esc, [&] { EXPECT_EQ(host.text_at(38, 8, 8), "NOTE    ") << c.what; });
        script.key(key::esc, [&] { EXPECT_EQ(platform::heap_blocks_in_use(), blocks_in_list) << c.what; });
        script.key('q');
        EXPECT_EQ(run_script(host, script, {"D:\\"}), 1) << c.what;
        user.reset();
        std::filesystem::remove_all(note);
    }
}

TEST_F(FaultsChanges, AFileThatGrowsOrShrinksWhileViewedShowsOnlyItsIndexedLines) {
    const auto note = tree.file("NOTE.TXT", "Line 1\r\nLine 2\r\nLine 3\r\nLine 4\r\nLine 5\r\n");
    const std::string long_line(300, 'g');
    const auto grow = [&] {
        std::ofstream out(note, std::ios::binary | std::ios::app);
        for (int i = 0; i < 100; ++i) out << long_line << "\r\n";
    };
    // Five lines and the empty one after the last line feed were indexed; the first grown line
    // takes the empty line's place and nothing past it shows.
    const auto end_shows_the_index = [&] {
        for (int i = 1; i <= 5; ++i) EXPECT_EQ(host.text_at(2, 2 + i, 78), "Line " + std::to_string(i) + std::string(72, ' '));
        EXPECT_EQ(host.text_at(2, 8, 78), long_line.substr(0, 78));
        EXPECT_TRUE(host.attrs_are(8, 2, 79, ui::highlight_attr));
        EXPECT_EQ(host.text_at(2, 9, 9), std::string(9, ' ')) << "no More below";
        for (int row = 10; row <= 24; ++row) EXPECT_EQ(host.text_at(2, row, 78), std::string(78, ' ')) << row;
        expect_frame_sides(host, "grown");
    };
    const auto rows_blank = [&] {
        for (int row = 3; row <= 8; ++row) EXPECT_EQ(host.text_at(2, row, 78), std::string(78, ' ')) << row;
        expect_frame_sides(host, "emptied");
    };
    Script script;
    script.keys({key::enter, key::enter});
    script.key(key::end, grow);
    script.key(key::right, end_shows_the_index);
    script.key(key::home, [&] { std::filesystem::resize_file(note, 0); });
    script.key(key::esc, rows_blank);
    script.keys({key::esc, key::esc, 'q'});
    EXPECT_EQ(run_script(host, script, {"D:\\"}), 1);
}

TEST_F(FaultsChanges, NoFolderBelowTheDriveIsHeldOpenWhileTheProgramWaitsForAKey) {
    tree.file("A/B/C/NOTE.TXT", "note\r\n");
    tree.file("D/E.TXT", "e");
    const auto nothing_held = [&] { EXPECT_EQ(folders_held_below(tree.path()), std::vector<std::string>{}); };
    // The list: D:\, D:\A\, D:\A\B\, D:\A\B\C\, D:\D\. C's note viewed, then back to the menu.
    Script script;
    script.key(key::down, nothing_held).keys({key::down, key::down});
    script.key(key::enter, [&] { EXPECT_EQ(host.text_at(2, 11, 10), " D:\\A\\B\\C\\"); });
    script.key(key::enter, nothing_held);
    script.key(key::esc, nothing_held);
    script.key(key::esc, nothing_held);
    script.key(key::esc, nothing_held);
    script.key('q', nothing_held);
    EXPECT_EQ(run_script(host, script, {"D:\\"}), 1);
}

TEST_F(FaultsChanges, AFileSystemCanBeUnmountedAtTheMenuAndOneMountedOverAFolderShows) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    // The drive mounted again from a mount namespace of the test's own, where its mounts go.
    TmpfsMount::own_mount_namespace();
    platform::dos_reset();
    host.mount('D', tree.path());
    tree.file("A/X.TXT", "x");
    tree.file("MNT/OLD.TXT", "o");
    TmpfsMount first(64 << 10, tree / "MNT");
    if (!first.mounted()) GTEST_SKIP() << "tmpfs cannot be mounted here";
    tree.file("MNT/NEW.TXT", "n");
    std::optional<TmpfsMount> second;
    const auto first_file_is = [&](const char* name) {
        return [this, name] { EXPECT_EQ(host.text_at(38, 8, 8), name); };
    };
    // The list: D:\, D:\A\, D:\MNT\ (the file system scanned). Its files, then back to the menu.
    Script script;
    script.keys({key::down, key::down, key::enter});
    script.key(key::esc, first_file_is("NEW     "));
    script.key(key::esc);
    script.key('v', [&] { EXPECT_TRUE(first.unmount()) << std::strerror(errno); });
    // What lay below it shows again; then a file system mounted over the folder browsed last, and
    // that one lazily unmounted.
    script.keys({key::home, key::down, key::down, key::enter});
    script.key(key::esc, first_file_is("OLD     "));
    script.key(key::enter, [&] {
        second.emplace(64 << 10, tree / "MNT");
        ASSERT_TRUE(second->mounted());
        tree.file("MNT/LATER.TXT", "l");
    });
    script.key(key::esc, first_file_is("LATER   "));
    script.key(key::enter, [&] { EXPECT_TRUE(second->unmount(MNT_DETACH)) << std::strerror(errno); });
    script.key(key::esc, first_file_is("OLD     "));
    script.keys({key::esc, 'q'});
    EXPECT_EQ(run_script(host, script, {"D:\\"}), 1);
}

TEST_F(FaultsChanges, AFolderWhoseRightsWereTakenAwayIsNoLongerListed) {
    tree.file("A/X.TXT", "x");
    tree.file("B/Y.TXT", "y");
    // The user's own folder, in a fixture everyone may pass through.
    std::filesystem::permissions(tree.path(), std::filesystem::perms(0755));
    if (geteuid() == 0) {
        ASSERT_EQ(chown((tree / "A").c_str(), WithoutRootRights::user_id, WithoutRootRights::user_id), 0);
    }
    const WithoutRootRights user;
    if (!user.bits_apply()) GTEST_SKIP() << "permission bits do not stop this process";
    Script script;
    script.keys({key::down, key::enter});
    script.key(key::esc, [&] { EXPECT_EQ(host.text_at(38, 8, 8), "X       "); });
    script.key(key::enter, [&] { ASSERT_EQ(chmod((tree / "A").c_str(), 0), 0); });
    script.key(key::esc, [&] { EXPECT_EQ(host.text_at(37, 7, 41), no_files_row); });
    script.keys({key::esc, 'q'});
    EXPECT_EQ(run_script(host, script, {"D:\\"}), 1);
}

TEST_F(FaultsChanges, AFolderReplacedWhileBrowsedShowsItsNewFiles) {
    tree.dir("P/A");
    tree.file("P/B/FB.TXT", "b");
    // The list: D:\P\, D:\P\A\, D:\P\B\. B's files; B made anew; the folder above it read
    // afresh by opening its row; then B again.
    Script script;
    script.keys({key::down, key::down, key::enter});
    script.key(key::esc, [&] { EXPECT_EQ(host.text_at(38, 8, 8), "FB      "); });
    script.key(key::home, [&] {
        std::filesystem::remove_all(tree / "P/B");
        tree.file("P/B/NEW.TXT", "n");
    });
    script.keys({key::enter, key::esc, key::down, key::down, key::enter});
    script.key(key::esc, [&] { EXPECT_EQ(host.text_at(38, 8, 8), "NEW     "); });
    script.keys({key::esc, 'q'});
    EXPECT_EQ(run_script(host, script, {"D:\\P\\"}), 1);
}

}  // namespace
}  // namespace vantro::test_support
