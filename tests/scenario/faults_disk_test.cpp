// A report written onto a file system that really fills up: a small tmpfs mounted as a drive.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/pc/heap_control.h"
#include "tests/scenario/faults_support.h"
#include "tests/scenario/menu_screen.h"
#include "ui/colours.h"
#include "ui/screen.h"

namespace vantro::test_support {
namespace {

namespace key = ui::key;

TEST(FaultsDisk, AFullFileSystemKeepsEachReportUpToWhereItFilled) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    constexpr std::size_t tmpfs_bytes = 64 * 1024;
    const TmpfsMount small(tmpfs_bytes);
    if (!small.mounted()) GTEST_SKIP() << "tmpfs cannot be mounted here";

    // 1,800 file rows of 49 bytes: a report with details well past 64 KiB.
    FixtureDir tree, roomy;
    for (int i = 0; i < 30; ++i) make_files(tree / ("DIR" + std::to_string(i)), 60, i);
    HeadlessHost host;
    host.mount('E', small.path());
    host.mount('F', roomy.path());
    host.mount('C', tree.path());  // mounted last: the current drive

    std::size_t blocks_at_menu = 0;
    const auto done_shown = [&] { EXPECT_EQ(host.text_at(38, 17, 5), "Done."); };
    const auto disk_box_shown = [&] {
        EXPECT_EQ(host.text_at(37, 17, 26), "\xB3  " " Out of disk space " "   \xB3");
        EXPECT_TRUE(host.attrs_are(17, 40, 58, ui::highlight_attr));
        EXPECT_NE(host.row_text(17).find("Writing report for directory: "), std::string::npos);
    };
    const auto back_at_menu = [&] {
        EXPECT_EQ(highlighted_menu_row(host), 10);
        for (int row = 14; row <= 20; ++row) EXPECT_EQ(host.text_at(3, row, 73), std::string(73, ' ')) << row;
        EXPECT_EQ(platform::heap_blocks_in_use(), blocks_at_menu);
    };
    Script script;
    script.key(key::esc).save_report('y', "F:\\FULL.LST");
    script.key(key::enter, done_shown);
    script.save_report('y', "E:\\FULL.LST", [&] { blocks_at_menu = platform::heap_blocks_in_use(); });
    script.key(key::esc, disk_box_shown);
    // Now the disk is full before anything is written: a short report fails at its close.
    script.save_report('n', "E:\\SHORT.LST", back_at_menu);
    script.key(key::esc, disk_box_shown);
    script.key('q', back_at_menu);
    EXPECT_EQ(run_script(host, script, {"C:\\"}), 1);

    const std::string whole = read_host_file(roomy / "FULL.LST");
    const std::string kept = read_host_file(small.path() / "FULL.LST");
    ASSERT_GT(whole.size(), tmpfs_bytes);
    ASSERT_GT(kept.size(), 0u);
    EXPECT_LE(kept.size(), tmpfs_bytes);
    EXPECT_EQ(whole.substr(0, kept.size()), kept) << "the report up to where the disk filled, nothing else";
    EXPECT_TRUE(std::filesystem::exists(small.path() / "SHORT.LST"));
    EXPECT_EQ(read_host_file(small.path() / "SHORT.LST"), "");
}

}  // namespace
}  // namespace vantro::test_support
