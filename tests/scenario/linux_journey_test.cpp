// Linux mode's screens over a real fixture tree, scanned as the command line's argument is: the
// directory list, a folder's files and a file's text, and each level given back on Esc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/program.h"
#include "scan/dir_table.h"
#include "tests/scenario/browse_scenario.h"
#include "tests/support/file_times.h"
#include "ui/colours.h"
#include "ui/screen.h"
#include "ui/text.h"

namespace vantro::browse {
namespace {

using test_support::FixtureDir;
using test_support::HeadlessHost;
namespace key = ui::key;

TEST(LinuxJourney, TheListsAndTheViewerOverHostNames) {
    HeadlessHost host;
    FixtureDir tree;
    host.use_linux_mode(tree.path());
    setenv("TZ", "UTC", 1);
    tzset();
    const std::string text = "first\tline\nsecond \xe6\x97\xa5\xe6\x9c\xac\n";
    const auto notes = tree.file("caf\xc3\xa9/notes.txt", text);
    ASSERT_TRUE(test_support::set_file_time(notes, test_support::utc_time(2023, 5, 25, 15, 54)));
    tree.file("caf\xc3\xa9/tab\there", "12345");
    tree.dir("a\nb");
    const std::string root = tree.path().string() + "/";
    ui::copy_text(host.state.scan.scan_spec, root.c_str());
    app::pending_scan = 1;
    const auto screens = test_support::run_keys(host, {key::down, key::down, key::enter, key::enter, key::esc, key::esc, key::esc},
                                                [&host] { app::scan_then_view(host.state); });
    ASSERT_EQ(screens.size(), 8u);

    // The list: the root, then its folders in byte order, escaped.
    const auto& list = screens[0];
    EXPECT_EQ(list.utf8(4, 4, static_cast<int>(root.size()) + 1), " " + root);
    EXPECT_NE(list.row_utf8(4).find("Dirs: 3  Files: 2  Bytes: " + std::to_string(text.size() + 5) + "."),
              std::string::npos)
        << list.row_utf8(4);
    EXPECT_EQ(list.utf8(2, 8, static_cast<int>(root.size()) + 1), " " + root);
    EXPECT_EQ(list.utf8(2, 9, static_cast<int>(root.size()) + 8), " " + root + "a\\x0ab/");
    EXPECT_EQ(list.utf8(2, 10, static_cast<int>(root.size()) + 6), " " + root + "caf\xc3\xa9/");

    // The folder's files, dated as Linux mode writes dates.
    const auto& files = screens[3];
    EXPECT_NE(files.row_utf8(8).find("notes.txt"), std::string::npos) << files.row_utf8(8);
    EXPECT_NE(files.row_utf8(8).find("2023-05-25 15:54"), std::string::npos) << files.row_utf8(8);
    EXPECT_NE(files.row_utf8(9).find("tab\\x09here"), std::string::npos) << files.row_utf8(9);
    EXPECT_NE(files.row_utf8(6).find("caf\xc3\xa9/"), std::string::npos) << files.row_utf8(6);

    // The file's text, its path for a title.
    const auto& viewer = screens[4];
    EXPECT_EQ(viewer.utf8(2, 3, 16), "first   line    ");
    EXPECT_EQ(viewer.utf8(2, 4, 12), "second \xe6\x97\xa5\xe6\x9c\xac ");
    EXPECT_NE(viewer.row_utf8(1).find(root + "caf\xc3\xa9/notes.txt"), std::string::npos) << viewer.row_utf8(1);

    // Each Esc gives back the level below, text cells and all.
    EXPECT_EQ(screens[5].page, screens[3].page);
    EXPECT_EQ(screens[5].cells.size(), screens[3].cells.size());
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(screens[5].row_utf8(row), screens[3].row_utf8(row)) << row;
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(screens[6].row_utf8(row), screens[2].row_utf8(row)) << row;
}

}  // namespace
}  // namespace vantro::browse
