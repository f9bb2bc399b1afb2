// What the report writer's scenario tests share: a small dated tree on drive C, the scan that
// builds the table from it, and a run of the command that looks at the screen at every key wait.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/program.h"
#include "platform/pc/heap_control.h"
#include "platform/pc/pc_model.h"
#include "platform/platform.h"
#include "report/save_report.h"
#include "scan/dir_table.h"
#include "scan/scan_command.h"
#include "tests/scenario/key_script.h"
#include "tests/support/file_times.h"
#include "tests/support/headless_host.h"
#include "tests/support/stepping_host.h"
#include "ui/colours.h"
#include "ui/screen.h"
#include "ui/text.h"

namespace vantro::report::test {

namespace pf = vantro::platform;
namespace key = vantro::ui::key;

// The screen while the command waits for a key: rows 14 to 20 and the cursor.
struct Wait {
    std::vector<std::string> rows;  // rows[0] is row 14
    int column, row;
    std::string row_text(int r) const { return rows[static_cast<std::size_t>(r - 14)]; }
    std::string at(int column_, int row_, int length) const {
        return row_text(row_).substr(static_cast<std::size_t>(column_ - 1), static_cast<std::size_t>(length));
    }
};

// The report of the tree below, with each file's details; CR LF line ends.
inline const char* const example_with_details =
    "     C:\\WORK\\  Dirs: 3  Files: 3  Bytes: 1,049,866.\r\n"
    "\r\n"
    "     Dir Name      Files     Size\r\n"
    "     C:\\WORK\\          2       1,290\r\n"
    "\r\n"
    "        NOTES                56 11-30-01 12:15a\r\n"
    "        README  .TXT      1,234  3-07-94  2:05p\r\n"
    "\r\n"
    "     C:\\WORK\\DOCS\\     1   1,048,576\r\n"
    "\r\n"
    "        GUIDE   .DOC  1,048,576 12-31-99 11:59p\r\n"
    "\r\n"
    "     C:\\WORK\\SRC\\      0           0\r\n";

inline const char* const example_without_details =
    "     C:\\WORK\\  Dirs: 3  Files: 3  Bytes: 1,049,866.\r\n"
    "\r\n"
    "     Dir Name      Files     Size\r\n"
    "     C:\\WORK\\          2       1,290\r\n"
    "     C:\\WORK\\DOCS\\     1   1,048,576\r\n"
    "     C:\\WORK\\SRC\\      0           0\r\n";

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override { host.mount('C', tree.path()); }
    void TearDown() override { host.state.scan.free_rows(); }

    // Last write at the given UTC time (the tests run with TZ=UTC, so DOS shows it as given).
    void set_time(const std::filesystem::path& path, int year, int month, int day, int hour, int minute) {
        ASSERT_TRUE(test_support::set_file_time(path, test_support::utc_time(year, month, day, hour, minute))) << path;
    }

    // C:\WORK\ with two files, DOCS\ with one of 1 MiB, and SRC\ empty.
    void make_example_tree() {
        set_time(tree.file("WORK/NOTES", std::string(56, 'n')), 2001, 11, 30, 0, 15);
        set_time(tree.file("WORK/README.TXT", std::string(1234, 'r')), 1994, 3, 7, 14, 5);
        const auto guide = tree.file("WORK/DOCS/GUIDE.DOC");
        std::filesystem::resize_file(guide, 1048576);
        set_time(guide, 1999, 12, 31, 23, 59);
        tree.dir("WORK/SRC");
    }

    // The table as a scan of `argument` from the command line leaves it. The scan ends in the
    // directory list, which an Esc leaves; whatever key is left over is dropped.
    void scan_tree(const char* argument) {
        ui::copy_text(host.state.scan.scan_spec, argument);
        app::pending_scan = 1;
        host.press(key::esc);
        ASSERT_EQ(app::scan_then_view(host.state), 0);
        pf::pc().keys.clear();
        host.clear_sound();
        blocks_before = pf::heap_blocks_in_use();
    }

    // Runs the command on the keys, recording the screen at every key wait; every key is used.
    std::vector<Wait> run(const test_support::Script& keys) {
        std::vector<Wait> waits;
        {
            test_support::SteppingHost stepper(host, keys.codes());
            stepper.on_wait = [&] {
                Wait w{{}, host.cursor_column(), host.cursor_row()};
                for (int r = 14; r <= 20; ++r) w.rows.push_back(host.row_text(r));
                waits.push_back(w);
            };
            write_report(host.state.scan);
            EXPECT_EQ(stepper.waits(), keys.size());
        }
        EXPECT_EQ(host.keys_left(), 0u);
        EXPECT_EQ(pf::heap_blocks_in_use(), blocks_before);
        return waits;
    }

    // Columns 3 to 75 of the row hold nothing but blanks.
    bool dialogue_row_blank(int row) const { return host.text_at(3, row, 73) == std::string(73, ' '); }

    std::string report_file(const char* name = "VANTRO.LST") const { return test_support::read_host_file(tree / name); }

    test_support::HeadlessHost host;
    test_support::FixtureDir tree;
    std::size_t blocks_before = 0;
};

}  // namespace vantro::report::test
