// The report command when the disk fills or the heap runs short: the box it shows, the file left
// with exactly what reached it, every record and the table given back, rows 14 to 20 cleared.
#include "tests/scenario/report_fixture.h"

#include "scan/file_list.h"
#include "ui/box.h"

namespace vantro::report::test {
namespace {

constexpr const char* box_side = "\xB3";

class ReportFailure : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        make_example_tree();
    }

    // Marks rows 13 and 21, which the clean-up must leave alone.
    void mark_outside_rows() {
        ui::put_text(3, 13, "above", ui::normal_attr);
        ui::put_text(3, 21, "below", ui::normal_attr);
    }
    void expect_cleared_between_marks() {
        for (int row = 14; row <= 20; ++row) EXPECT_TRUE(dialogue_row_blank(row)) << row;
        EXPECT_EQ(host.text_at(3, 13, 5), "above");
        EXPECT_EQ(host.text_at(3, 21, 5), "below");
        EXPECT_EQ(scan::file_table, nullptr);
    }
};

TEST_F(ReportFailure, FullDiskAtACheckedRowKeepsWhatWasWritten) {
    struct Case {
        const char* what;
        int answer;
        const char* full_report;
        const char* failing_line;
        std::size_t into_line;  // bytes of that line that still fit
        const char* progress;   // the directory being written when it failed
    };
    const Case cases[] = {
        {"first directory row", 'n', example_without_details, "     C:\\WORK\\     ", 0, "1"},
        {"first directory row with details", 'y', example_with_details, "     C:\\WORK\\     ", 0, "1"},
        {"a file row", 'y', example_with_details, "        README", 0, "1"},
        {"part way through a file row", 'y', example_with_details, "        GUIDE", 12, "2"},
    };
    scan_tree("C:\\WORK\\");
    for (const Case& c : cases) {
        std::filesystem::remove(tree / "VANTRO.LST");
        const std::string full = c.full_report;
        const std::size_t quota = full.find(c.failing_line) + c.into_line;
        host.set_disk_quota(quota);
        mark_outside_rows();

        const auto waits = run({c.answer, key::enter, key::space});
        ASSERT_EQ(waits.size(), 3u) << c.what;
        const Wait& box = waits.back();
        EXPECT_EQ(box.at(37, 17, 26), std::string(box_side) + "  " + ui::out_of_disk_text + "   " + box_side) << c.what;
        EXPECT_EQ(box.at(33, 17, 1), c.progress) << c.what;
        EXPECT_EQ(report_file(), full.substr(0, quota)) << c.what;
        expect_cleared_between_marks();
        host.set_disk_quota(std::nullopt);
    }
}

TEST_F(ReportFailure, FullDiskAtTheLastUncheckedWriteIsNotDone) {
    // The closing empty line is not checked when written; the close finds it did not fit.
    scan_tree("C:\\WORK\\DOCS\\");
    const std::string full =
        "     C:\\WORK\\DOCS\\  Dirs: 1  Files: 1  Bytes: 1,048,576.\r\n"
        "\r\n"
        "     Dir Name      Files     Size\r\n"
        "     C:\\WORK\\DOCS\\     1   1,048,576\r\n"
        "\r\n"
        "        GUIDE   .DOC  1,048,576 12-31-99 11:59p\r\n"
        "\r\n";
    host.set_disk_quota(full.size() - 1);
    mark_outside_rows();

    const auto waits = run({'y', key::enter, key::space});
    ASSERT_EQ(waits.size(), 3u);
    EXPECT_EQ(waits.back().at(40, 17, 19), ui::out_of_disk_text);
    EXPECT_EQ(report_file(), full.substr(0, full.size() - 1));
    expect_cleared_between_marks();
}

TEST_F(ReportFailure, NoRoomForTheFileTableLeavesTheFileEmpty) {
    scan_tree("C:\\WORK\\");
    mark_outside_rows();
    host.leave_heap_free(1000);  // a message box, not the table

    const auto waits = run({'y', key::enter, key::space});
    ASSERT_EQ(waits.size(), 3u);
    EXPECT_EQ(waits.back().at(37, 17, 26),
              std::string(box_side) + "    " + ui::out_of_memory_text + "     " + box_side);
    EXPECT_EQ(report_file(), "");
    expect_cleared_between_marks();
}

TEST_F(ReportFailure, NoRoomForARecordKeepsTheRowsBeforeIt) {
    scan_tree("C:\\WORK\\");
    mark_outside_rows();
    // The table and one record: C:\WORK\'s second file fails, and no box can open after it.
    host.leave_heap_free(scan::file_table_slots * sizeof(scan::FileEntry*) + 2 * sizeof(scan::FileEntry) - 1);

    run({'y', key::enter});
    const std::string full = example_with_details;
    EXPECT_EQ(report_file(), full.substr(0, full.find("\r\n        NOTES")));
    expect_cleared_between_marks();
}

}  // namespace
}  // namespace vantro::report::test
