// Special files in a scanned tree: pipes, sockets and link loops are files that are never opened
// and never descended, a sparse file past 4 GiB clamps its size, and binary bytes reach the viewer
// as characters. Each journey is the whole program.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/scenario/faults_support.h"
#include "ui/colours.h"
#include "ui/screen.h"

namespace vantro::test_support {
namespace {

namespace key = ui::key;

const std::string cant_open_band = '\xB3' + std::string(11, ' ') + " Can't open file " + std::string(11, ' ') + "\xB3";

class FaultsSpecial : public ::testing::Test {
protected:
    void SetUp() override { host.mount('D', tree.path()); }

    HeadlessHost host;
    FixtureDir tree;
};

TEST_F(FaultsSpecial, PipesSocketsAndLinkLoopsAreFilesNeverOpenedNorDescended) {
    const auto odd = tree.dir("ODD");
    ASSERT_EQ(mkfifo((odd / "FIFO").c_str(), 0644), 0);
    make_socket(odd / "SOCKET");
    std::filesystem::create_symlink("LOOP2", odd / "LOOP1");
    std::filesystem::create_symlink("LOOP1", odd / "LOOP2");
    std::filesystem::create_directory_symlink(".", odd / "SELF");
    std::filesystem::create_directory_symlink("..", odd / "UP");
    tree.file("ODD/REAL.TXT", "abc");

    // The links count their own size, as du does: 5 + 5 + 1 + 2, and 3 for REAL.TXT.
    Script script;
    script.key(key::down, [&] {
        EXPECT_EQ(host.text_at(4, 4, 40), " D:\\  Dirs: 2  Files: 7  Bytes: 16.     ");
        EXPECT_EQ(host.text_at(2, 9, 28), " D:\\ODD\\       7          16");
        EXPECT_EQ(host.text_at(2, 10, 28), std::string(28, ' ')) << "nothing below ODD";
    });
    script.key(key::enter);
    const char* const names[] = {"FIFO    ", "LOOP1   ", "LOOP2   ", "REAL    ", "SELF    ", "SOCKET  ", "UP      "};
    for (int i = 0; i < 7; ++i) {
        const int row = 8 + i;
        const bool opens = i == 3;
        script.key(key::enter, [&, row, i] {
            EXPECT_EQ(host.text_at(38, row, 8), names[i]);
            EXPECT_TRUE(host.attrs_are(row, 38, 76, ui::highlight_attr)) << names[i];
        });
        script.key(key::esc, [&, opens, i] {
            if (opens) {
                EXPECT_EQ(host.text_at(2, 3, 4), "abc ");
            } else {
                EXPECT_EQ(host.text_at(37, 7, 41), cant_open_band) << names[i];
            }
        });
        if (i < 6) script.key(key::down);
    }
    script.keys({key::esc, key::esc, 'q'});
    EXPECT_EQ(run_script(host, script, {"D:\\"}), 1);
}

TEST_F(FaultsSpecial, ASparseFilePast4GiBClampsItsSizeAndTheTotalsStopAtTheLargest) {
    const int fd = open((tree / "HUGE.BIN").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const bool sparse = ftruncate(fd, off_t{5} << 30) == 0;
    close(fd);
    if (!sparse) GTEST_SKIP() << "no file of 5 GiB can be made here";
    tree.file("ONE.TXT", "1");
    FixtureDir elsewhere;
    host.mount('E', elsewhere.path());
    host.mount('D', tree.path());

    // 2,147,483,647 and 1 leave the 32-bit sums at their largest value.
    Script script;
    script.key(key::enter, [&] {
        EXPECT_EQ(host.text_at(4, 4, 47), " D:\\  Dirs: 1  Files: 2  Bytes: 2,147,483,647. ");
        EXPECT_EQ(host.text_at(2, 8, 31), " D:\\           2 2,147,483,647 ");
    });
    // The size is wider than its column: the row stops at the box's side.
    script.key(key::enter, [&] {
        EXPECT_EQ(host.text_at(37, 8, 41).substr(0, 27), "\xB3" "HUGE    .BIN2,147,483,647 ");
        EXPECT_EQ(host.text_at(77, 8, 1), "\xB3");
    });
    // 16,000 lines of 254 zero bytes, each shown blank.
    script.key(key::end, [&] {
        EXPECT_NE(host.row_text(25).find("ESC: Quit  F1: Help. 1st 16000 lines."), std::string::npos);
        EXPECT_EQ(host.text_at(2, 3, 78), std::string(78, ' '));
    });
    script.key(key::esc, [&] { EXPECT_TRUE(host.attrs_are(23, 2, 79, ui::highlight_attr)); });
    script.keys({key::esc, key::esc});
    script.save_report('y', "E:\\R.LST").key(key::enter).key('q');
    EXPECT_EQ(run_script(host, script, {"D:\\"}), 1);

    const std::string report = read_host_file(elsewhere / "R.LST");
    EXPECT_TRUE(report.starts_with("     D:\\  Dirs: 1  Files: 2  Bytes: 2,147,483,647.\r\n\r\n")) << report;
    EXPECT_NE(report.find("\r\n     D:\\            2 2,147,483,647\r\n"), std::string::npos);
    EXPECT_NE(report.find("\r\n        HUGE    .BIN2,147,483,647 "), std::string::npos);
}

TEST_F(FaultsSpecial, BinaryBytesWithoutALineFeedShowAsCharactersUpToAZeroByte) {
    // Every byte value but the line feed, 600 of them: index lines of 254, 254 and 92 bytes.
    std::string bytes;
    for (int i = 0; i < 600; ++i) bytes.push_back(static_cast<char>(i % 255 + 1 == '\n' ? 0xFF : i % 255 + 1));
    bytes[254 + 40] = '\0';
    tree.file("BIN.DAT", bytes);

    Script script;
    script.keys({key::enter, key::enter});
    script.key(key::right, [&] {
        EXPECT_EQ(host.text_at(2, 3, 78), bytes.substr(0, 78));
        EXPECT_EQ(host.text_at(2, 4, 78), bytes.substr(254, 40) + std::string(38, ' '));
        EXPECT_EQ(host.text_at(2, 5, 78), bytes.substr(508, 78));
        EXPECT_EQ(host.text_at(2, 6, 9), std::string(9, ' ')) << "three lines";
        expect_frame_sides(host, "binary");
    });
    script.key(key::right);
    script.key(key::esc, [&] { EXPECT_EQ(host.text_at(2, 5, 78), bytes.substr(524, 76) + "  "); });
    script.keys({key::esc, key::esc, 'q'});
    EXPECT_EQ(run_script(host, script, {"D:\\"}), 1);
}

}  // namespace
}  // namespace vantro::test_support
