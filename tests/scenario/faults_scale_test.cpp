// Trees at the program's limits, each met as a user meets it: the most folders the table holds
// and one more, a file count past 16 bits, the deepest tree DOS can reach, and folders that
// cannot be listed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/scenario/faults_support.h"
#include "tests/scenario/menu_screen.h"
#include "ui/colours.h"
#include "ui/screen.h"

namespace vantro::test_support {
namespace {

namespace key = ui::key;

const std::string blank_list_row(78, ' ');

class FaultsScale : public ::testing::Test {
protected:
    void SetUp() override { host.mount('D', tree.path()); }

    HeadlessHost host;
    FixtureDir tree;
};

TEST_F(FaultsScale, TheTableHolds2048FoldersAndOneMoreIsOutOfMemory) {
    make_dirs(tree.path(), 2047);
    Script script;
    script.key(key::end, [&] { EXPECT_EQ(host.text_at(4, 4, 40), " D:\\  Dirs: 2048  Files: 0  Bytes: 0.   "); });
    script.key(key::esc, [&] {
        EXPECT_EQ(host.text_at(2, 23, 28), " D:\\D2047\\     0           0");
        EXPECT_TRUE(host.attrs_are(23, 2, 29, ui::highlight_attr));
    });
    // One folder more, and the same scan again from the menu.
    script.key('g', [&] { ASSERT_EQ(mkdir((tree / "D2048").c_str(), 0755), 0); });
    script.key(key::enter);
    script.key(key::esc, [&] { EXPECT_EQ(host.text_at(37, 17, 26), "\xB3    " " Out of memory " "     \xB3"); });
    script.key('v', [&] {
        EXPECT_EQ(highlighted_menu_row(host), 8);
        EXPECT_EQ(host.text_at(4, 4, 40), std::string(40, ' ')) << "no summary of a failed scan";
    });
    // No row of the cut-short walk is listed: the list is empty.
    script.key(key::esc, [&] {
        EXPECT_EQ(host.text_at(2, 6, 26), " Dir Name   Files     Size");
        for (int row = 7; row <= 24; ++row) EXPECT_EQ(host.text_at(2, row, 78), blank_list_row) << row;
    });
    script.key('q');
    EXPECT_EQ(run_script(host, script, {"D:\\"}), 1);
}

TEST_F(FaultsScale, FileCountsStopAt65535) {
    // 65,536 files in one folder and one more beside it: the folder's own count, the walk's
    // total and the total of a filtered scan each stop at the largest 16-bit count.
    const BigTreeDir big;
    make_files(big / "D101", 65536);
    make_files(big / "D102", 1);
    FixtureDir elsewhere;
    host.mount('E', elsewhere.path());
    host.mount('D', big.path());
    const auto rows = [&] {
        EXPECT_EQ(host.text_at(2, 8, 28), " D:\\D101\\  65535           0");
        EXPECT_EQ(host.text_at(2, 9, 28), " D:\\D102\\      1           0");
    };
    Script script;
    script.key(key::esc, [&] {
        EXPECT_EQ(host.text_at(4, 4, 40), " D:\\  Dirs: 3  Files: 65,535  Bytes: 0. ");
        EXPECT_EQ(host.text_at(2, 8, 28), " D:\\           0           0");
    });
    script.key('g');
    script.type("D:\\D1*").key(key::enter);
    script.key(key::esc, [&] {
        EXPECT_EQ(host.text_at(4, 4, 45), " D:\\D1*\\  Dirs: 2  Files: 65,535  Bytes: 0.  ");
        rows();
    });
    script.save_report('n', "E:\\R.LST").key(key::enter).key('q');
    EXPECT_EQ(run_script(host, script, {"D:\\"}), 1);
    const std::string report = read_host_file(elsewhere / "R.LST");
    EXPECT_TRUE(report.starts_with("     D:\\D1*\\  Dirs: 2  Files: 65,535  Bytes: 0.\r\n")) << report;
    EXPECT_NE(report.find("\r\n     D:\\D101\\   65535           0\r\n"), std::string::npos) << report;
}

TEST_F(FaultsScale, TheDeepestFolderDosReachesIsScannedListedAndViewed) {
    // Folders of one letter: "D:\" and 2 characters a level make 67 at the 32nd level.
    std::filesystem::path deepest = tree.path();
    std::string dos = "D:\\";
    for (int level = 1; level <= 32; ++level) {
        deepest /= "A";
        dos += "A\\";
    }
    ASSERT_EQ(dos.size(), 67u);
    tree.file((deepest / "ABCDEFGH.TXT").lexically_relative(tree.path()).string(), "deep\r\n");
    tree.file((deepest / "A/A/PAST.TXT").lexically_relative(tree.path()).string(), "too deep");
    FixtureDir elsewhere;
    host.mount('E', elsewhere.path());
    host.mount('D', tree.path());

    const std::string full_name = dos + "ABCDEFGH.TXT";
    Script script;
    script.key(key::end, [&] { EXPECT_EQ(host.text_at(4, 4, 35), " D:\\  Dirs: 33  Files: 1  Bytes: 6."); });
    script.key(key::enter, [&] {
        // Too wide for the list: the path's end behind "...", the numbers whole.
        EXPECT_EQ(host.text_at(2, 23, 78), " ..." + dos.substr(67 - 57) + "    1" + "           6");
        expect_frame_sides(host, "deepest row");
    });
    script.key(key::enter, [&] { EXPECT_EQ(host.text_at(37, 6, 41), '\xDA' + dos.substr(29) + "\xC4\xBF"); });
    script.key(key::esc, [&] {
        EXPECT_EQ(host.text_at(1, 1, 79), full_name);
        EXPECT_EQ(host.text_at(2, 3, 5), "deep ");
    });
    script.keys({key::esc, key::esc});
    script.save_report('y', "E:\\R.LST").key(key::enter).key('q');
    EXPECT_EQ(run_script(host, script, {"D:\\"}), 1);

    const std::string report = read_host_file(elsewhere / "R.LST");
    EXPECT_NE(report.find("\r\n     " + dos + "     1           6\r\n\r\n        ABCDEFGH.TXT          6 "),
              std::string::npos);
    EXPECT_EQ(report.find("PAST"), std::string::npos);

    // The deepest folder itself can start a scan; one level deeper is past what DOS reaches.
    Script from_deepest;
    from_deepest.key(key::esc, [&] { EXPECT_EQ(host.text_at(4, 4, 20), ' ' + dos.substr(0, 19)); }).key('q');
    EXPECT_EQ(run_script(host, from_deepest, {dos}), 1);
    Script past;
    past.key(key::enter, [&] { EXPECT_EQ(host.text_at(3, 15, 14), "Invalid drive "); }).key('q');
    EXPECT_EQ(run_script(host, past, {dos + "A\\"}), 1);
}

TEST_F(FaultsScale, FoldersThatCannotBeListedKeepAnEmptyRow) {
    tree.file("OPEN/A.TXT", "a");
    tree.file("SHUT/B.TXT", "bb");
    tree.file("SHUT/INNER/C.TXT", "ccc");
    tree.file("MAZE/D.TXT", "dddd");
    tree.dir("MAZE/SUB");
    // Everyone may pass through the fixture; SHUT lets no one in, MAZE lets its names be read
    // but nothing in it be looked at.
    namespace fs = std::filesystem;
    for (const auto& folder : {tree.path(), tree / "OPEN", tree / "MAZE/SUB", tree / "SHUT/INNER"})
        fs::permissions(folder, fs::perms(0755));
    fs::permissions(tree / "SHUT", fs::perms::none);
    fs::permissions(tree / "MAZE", fs::perms(0444));
    const WithoutRootRights user;
    if (!user.bits_apply()) GTEST_SKIP() << "permission bits do not stop this process";

    const std::string cant_open = '\xB3' + std::string(11, ' ') + " Can't open file " + std::string(11, ' ') + "\xB3";
    Script script;
    // MAZE's sub-folder cannot be looked at, yet the listing says it is a folder: it keeps its
    // own empty row, as SHUT does, and is no file of MAZE's.
    script.key(key::down, [&] {
        EXPECT_EQ(host.text_at(4, 4, 36), " D:\\  Dirs: 5  Files: 2  Bytes: 1.  ");
        EXPECT_EQ(host.text_at(2, 9, 30), " D:\\MAZE\\        1           0");
        EXPECT_EQ(host.text_at(2, 10, 30), " D:\\MAZE\\SUB\\    0           0");
        EXPECT_EQ(host.text_at(2, 11, 30), " D:\\OPEN\\        1           1");
        EXPECT_EQ(host.text_at(2, 12, 30), " D:\\SHUT\\        0           0");
        EXPECT_EQ(host.text_at(2, 13, 30), std::string(30, ' '));
    });
    // MAZE names its file but it can be neither looked at nor opened.
    script.key(key::enter);
    script.key(key::enter, [&] {
        EXPECT_EQ(host.text_at(38, 8, 23), "D       .TXT          0");
        EXPECT_EQ(host.text_at(38, 9, 23), std::string(23, ' '));
    });
    script.key(key::esc, [&] { EXPECT_EQ(host.text_at(37, 7, 41), cant_open); });
    script.key(key::esc);
    script.key(key::down);
    script.key(key::enter);
    script.key(key::esc, [&] { EXPECT_EQ(host.text_at(43, 7, 28), " No files in this directory "); });
    script.keys({key::down, key::down});
    script.key(key::enter);
    script.key(key::esc, [&] { EXPECT_EQ(host.text_at(43, 7, 28), " No files in this directory "); });
    script.keys({key::esc, 'q'});
    EXPECT_EQ(run_script(host, script, {"D:\\"}), 1);
}

}  // namespace
}  // namespace vantro::test_support
