// Linux mode's directory list keys on a scanned fixture: the orders by total, files below and
// path (each reversed by its key again) with the selection kept, and the folder-by-folder view
// down into a folder and back up with the selection on the folder left.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "browse/dir_list_view.h"
#include "scan/dir_scan.h"
#include "scan/scan_answer.h"
#include "tests/scenario/browse_scenario.h"
#include "tests/scenario/key_script.h"
#include "tests/scenario/lfn_support.h"
#include "ui/format.h"
#include "ui/frame.h"
#include "ui/screen.h"
#include "ui/text.h"

namespace vantro::browse {
namespace {

namespace key = ui::key;
using test_support::Screen;

// root/ holds a byte; big/ 3,000 bytes in 3 files and inner/ below it 5,000 in one; mid/ 2,000;
// small/ 10.
class LinuxDirKeys : public test_support::LinuxModeTest {
protected:
    void SetUp() override {
        LinuxModeTest::SetUp();
        test_support::write_file(fixture / "one", std::string(1, 'x'));
        for (const char* name : {"a", "b", "c"}) test_support::write_file(fixture / "big" / name, std::string(1000, 'x'));
        test_support::write_file(fixture / "big/inner/f", std::string(5000, 'x'));
        test_support::write_file(fixture / "mid/f", std::string(2000, 'x'));
        test_support::write_file(fixture / "small/f", std::string(10, 'x'));
        scan::ScanResult& result = host.state.scan;
        ui::copy_text(result.scan_spec, root.c_str());
        scan::ScanStart start;
        ASSERT_TRUE(scan::normalise_scan_spec(result.scan_spec) && scan::find_scan_start(result.scan_spec, start));
        ASSERT_EQ(scan::build_dir_table(result, start), scan::ScanOutcome::listed);
    }

    std::vector<Screen> browse(const std::vector<int>& keys) {
        ui::draw_frame();
        return test_support::run_keys(host, keys, [this] { view_directories(host.state.scan); });
    }

    // The rows' paths from the list's first row, each shown from its column, as far as `count`.
    std::vector<std::string> paths(const Screen& screen, int count, std::size_t width = 24) const {
        std::vector<std::string> out;
        for (int row = 8; row < 8 + count; ++row) {
            std::string text = screen.utf8(3, row, static_cast<int>(width));
            text.erase(text.find_last_not_of(' ') + 1);
            out.push_back(text);
        }
        return out;
    }
    std::string path(const std::string& relative) const { return root + relative; }

    // The row the highlight stands on, from the list's first row.
    static int highlighted(const Screen& screen) {
        for (int row = 8; row <= 23; ++row)
            if (screen.attr(3, row) == ui::highlight_attr) return row - 8;
        return -1;
    }
};

TEST_F(LinuxDirKeys, EachSortKeyOrdersTheRowsAgainReversesAndTheSelectionStaysOnItsFolder) {
    const std::size_t width = root.size() + 10;
    const std::string r = root, big = path("big/"), inner = path("big/inner/"), mid = path("mid/"),
                      small = path("small/");
    const std::vector<int> keys = {key::down, 's', 's', 'c', 'n', 'n', 'n', key::esc};
    const auto screens = browse(keys);
    const struct {
        std::size_t screen;
        std::vector<std::string> rows;
        int selection;  // the row of big/ after the key
        const char* note;
    } cases[] = {
        {1, {r, big, inner, mid, small}, 1, " by path \xFA sizes "},
        {2, {r, big, inner, mid, small}, 1, " by total, largest first \xFA sizes "},
        {3, {small, mid, inner, big, r}, 3, " by total, smallest first \xFA sizes "},
        {4, {r, big, inner, mid, small}, 1, " by files, most first \xFA sizes "},
        {5, {r, big, inner, mid, small}, 1, " by path \xFA sizes "},
        {6, {small, mid, inner, big, r}, 3, " by path, reversed \xFA sizes "},
        {7, {r, big, inner, mid, small}, 1, " by path \xFA sizes "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        const Screen& screen = screens[c.screen];
        EXPECT_EQ(paths(screen, 5, width), c.rows);
        EXPECT_EQ(highlighted(screen), c.selection);
        const std::string note = c.note;
        EXPECT_EQ(screen.text(80 - 2 - static_cast<int>(note.size()), 1, static_cast<int>(note.size())), note);
    }
    // Big's total with everything below it, beside its own bytes.
    EXPECT_NE(screens[2].utf8(3, 9, 78).find(" 3 3,000  8,000"), std::string::npos) << screens[2].utf8(3, 9, 78);
    // The frame's top edge whole again once the list closes.
    EXPECT_EQ(screens.back().text(2, 1, 78), std::string(78, '\xC4'));
}

TEST_F(LinuxDirKeys, FolderByFolderGoesDownIntoAFolderAndBackUpToTheScannedOneAndNoFurther) {
    // t, then big/ (the largest) into, inner/ into, back up twice, and up once more from the top.
    const std::vector<int> keys = {'t', key::right, key::right, key::left, key::backspace, 'h', 't', key::esc};
    const auto screens = browse(keys);

    const Screen& top = screens[1];
    EXPECT_EQ(top.utf8(3, 5, static_cast<int>(root.size())), root);
    EXPECT_NE(top.utf8(2, 5, 78).find("Files: 7  Total: 10,011"), std::string::npos) << top.utf8(2, 5, 78);
    EXPECT_EQ(paths(top, 4), (std::vector<std::string>{"big", "mid", "small", "(files in this folder)"}));
    EXPECT_NE(top.utf8(3, 8, 78).find("8,000  79.9% \xe2\x96\x88\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88"
                                      "\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88\xe2\x96\x91"),
              std::string::npos)
        << top.utf8(3, 8, 78);
    EXPECT_EQ(highlighted(top), 0);

    const Screen& in_big = screens[2];
    EXPECT_EQ(in_big.utf8(3, 5, static_cast<int>(path("big/").size())), path("big/"));
    EXPECT_EQ(paths(in_big, 2), (std::vector<std::string>{"inner", "(files in this folder)"}));

    const Screen& in_inner = screens[3];
    EXPECT_EQ(paths(in_inner, 1), (std::vector<std::string>{"(files in this folder)"}));

    // Up: the selection on the folder just left.
    EXPECT_EQ(paths(screens[4], 2), (std::vector<std::string>{"inner", "(files in this folder)"}));
    EXPECT_EQ(highlighted(screens[4]), 0);
    EXPECT_EQ(paths(screens[5], 4), (std::vector<std::string>{"big", "mid", "small", "(files in this folder)"}));
    EXPECT_EQ(highlighted(screens[5]), 0);
    // Never above the scanned folder: the bell, and the view as it was.
    EXPECT_EQ(paths(screens[6], 4), paths(screens[5], 4));
    EXPECT_GE(host.beeps(), 1);
    // t again: every folder, the selection on the folder the view showed.
    EXPECT_EQ(paths(screens[7], 1, root.size()), (std::vector<std::string>{root}));
    EXPECT_EQ(highlighted(screens[7]), 0);
}

TEST_F(LinuxDirKeys, DiskUsageShowsEveryFigureInTheBlocksTheFilesTakeAndBackInSizes) {
    const test_support::DiskCount disk = test_support::count_disk({root});
    int64_t all = 0;
    for (const auto& [folder, bytes] : disk) all += bytes;
    const std::vector<int> keys = {'a', 'a', key::esc};
    const auto screens = browse(keys);
    const auto number = [](int64_t value) {
        ui::NumberText text;
        return std::string(ui::format_thousands(value, text));
    };
    // The scanned folder's row: its own files' blocks, then the blocks of everything below it.
    const Screen& on = screens[1];
    const std::string row = on.utf8(3, 8, 77);
    EXPECT_NE(row.find(" " + number(disk.at(root)) + " "), std::string::npos) << row;
    EXPECT_NE(row.find(" " + number(all)), std::string::npos) << row;
    EXPECT_NE(on.utf8(2, 6, 78).find("Disk"), std::string::npos) << on.utf8(2, 6, 78);
    EXPECT_NE(on.utf8(2, 4, 78).find("Disk usage: " + number(all) + "."), std::string::npos) << on.utf8(2, 4, 78);
    // a again: sizes.
    const Screen& off = screens[2];
    EXPECT_NE(off.utf8(3, 8, 77).find(" 10,011"), std::string::npos) << off.utf8(3, 8, 77);
    EXPECT_NE(off.utf8(2, 4, 78).find("Bytes: 10,011."), std::string::npos) << off.utf8(2, 4, 78);
}

TEST_F(LinuxDirKeys, ReadAgainTakesInWhatChangedBelowTheFolderAndNothingElse) {
    // Before the first r, on big/: a file and a folder more below big/, and mid/ removed.
    const auto change = [this](std::size_t before_key) {
        if (before_key != 1) return;
        test_support::write_file(fixture / "big/inner/g", std::string(500, 'x'));
        test_support::write_file(fixture / "big/new/f", std::string(7, 'x'));
        std::filesystem::remove_all(fixture / "mid");
    };
    ui::draw_frame();
    const std::vector<int> keys = {key::down, 'r', key::up, 'r', key::esc};
    const auto screens =
        test_support::run_keys(host, keys, [this] { view_directories(host.state.scan); }, change);
    const std::size_t width = root.size() + 10;
    const auto total = [](const Screen& screen, int row) {
        std::string text = screen.utf8(3, row, 77);
        text.erase(text.find_last_not_of(' ') + 1);
        return text.substr(text.find_last_of(' ') + 1);
    };

    // big/ read again: its new rows, its total and the scanned folder's; mid/ as it was scanned.
    const Screen& big_again = screens[2];
    EXPECT_EQ(paths(big_again, 6, width),
              (std::vector<std::string>{root, path("big/"), path("big/inner/"), path("big/new/"), path("mid/"), path("small/")}));
    EXPECT_EQ(total(big_again, 9), "8,507");
    EXPECT_EQ(total(big_again, 8), "10,518");
    EXPECT_EQ(highlighted(big_again), 1);
    EXPECT_NE(big_again.utf8(2, 4, 78).find("Dirs: 6  Files: 9  Bytes: 10,518."), std::string::npos) << big_again.utf8(2, 4, 78);

    // The scanned folder read again: mid/ gone, everything as a new scan would find it.
    const Screen& all_again = screens[4];
    EXPECT_EQ(paths(all_again, 5, width),
              (std::vector<std::string>{root, path("big/"), path("big/inner/"), path("big/new/"), path("small/")}));
    EXPECT_EQ(total(all_again, 8), "8,518");
    EXPECT_EQ(highlighted(all_again), 0);
    EXPECT_NE(all_again.utf8(2, 4, 78).find("Dirs: 5  Files: 8  Bytes: 8,518."), std::string::npos) << all_again.utf8(2, 4, 78);
}


TEST_F(LinuxDirKeys, SlashFindsTheNextPathOrInTheFolderViewNameHoldingTheText) {
    // The paths are root/, big/, big/inner/, mid/, small/; by folder big, mid, small, the files.
    // The texts on paths hold whole components between slashes, which the random name of the
    // root above them can never hold.
    const auto script = test_support::Script()
                            .type("//big/\r")  // big/
                            .type("/\r")       // big/inner/
                            .type("/\r")       // from the top: big/ again
                            .type("//BIG/\r")  // a capital: none
                            .key('t')
                            .type("/m\r")  // names only: mid, not the scanned folder's path
                            .type("/\r")   // small
                            .type("/\r")   // from the top: mid
                            .key(key::esc);
    const auto screens = browse(script.codes());
    const struct {
        std::size_t screen;  // before that key: after the Enter before it
        int selected;
        const char* place;
    } cases[] = {
        {7, 1, " row 2 of 5 "}, {9, 2, " row 3 of 5 "}, {11, 1, " row 2 of 5 "}, {18, 1, " Not found "},
        {22, 1, " row 2 of 4 "}, {24, 2, " row 3 of 4 "}, {26, 1, " row 2 of 4 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        EXPECT_EQ(highlighted(screens[c.screen]), c.selected);
        std::string rows;
        for (int row = 8; row <= 24; ++row) rows += screens[c.screen].utf8(1, row, 80);
        EXPECT_NE(rows.find(c.place), std::string::npos) << rows;
    }
    EXPECT_EQ(paths(screens[22], 1)[0], "big");
}

}  // namespace
}  // namespace vantro::browse
