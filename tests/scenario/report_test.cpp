// The report command on fixture trees: the file's layout byte for byte, the dialogue's texts,
// cursor and answers, and the names that cannot be written.
#include "tests/scenario/report_fixture.h"

#include <algorithm>

namespace vantro::report::test {
namespace {

const std::string frame_side = "\xB3";

TEST_F(ReportTest, WithDetailsEveryListedFileFollowsItsDirectory) {
    make_example_tree();
    scan_tree("C:\\WORK\\");
    const auto waits = run({'y', key::enter, key::space});

    EXPECT_EQ(report_file(), example_with_details);
    // The last wait is "Done.": the progress number reached the last directory.
    const Wait& done = waits.back();
    EXPECT_EQ(done.at(3, 17, 40), "Writing report for directory: 3    Done.");
    EXPECT_EQ(done.column, 43);
    EXPECT_EQ(done.row, 17);
    // Then the screen is drawn again with the summary, the dialogue gone.
    EXPECT_EQ(host.text_at(4, 4, 52), " C:\\WORK\\  Dirs: 3  Files: 3  Bytes: 1,049,866.     ");
    for (int row = 14; row <= 17; ++row) EXPECT_TRUE(dialogue_row_blank(row)) << row;
    EXPECT_EQ(report_path, std::string("VANTRO.LST"));
    EXPECT_EQ(host.beeps(), 0);
}

TEST_F(ReportTest, WithoutDetailsOnlyTheDirectoryRows) {
    make_example_tree();
    scan_tree("C:\\WORK\\");
    run({'n', key::enter, key::space});
    EXPECT_EQ(report_file(), example_without_details);
}

TEST_F(ReportTest, NothingListedLeavesTheHeadersAndNoProgress) {
    make_example_tree();
    scan_tree("C:\\WORK\\Z*");
    ASSERT_EQ(host.state.scan.listed_count, 0);
    const auto waits = run({'y', key::enter, key::space});

    EXPECT_EQ(report_file(),
              "     C:\\WORK\\Z*\\  Dirs: 0  Files: 0  Bytes: 0.\r\n"
              "\r\n"
              "     Dir Name      Files     Size\r\n");
    EXPECT_EQ(waits.back().at(3, 17, 40), "Writing report for directory:      Done.");
}

TEST_F(ReportTest, ScanCountsStandEvenWhenTheListingDiffers) {
    // 2,100 files: the section holds the 2,048 the listing returns, the row the scan's count.
    for (int i = 0; i < 2100; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "DATA/BIG/F%04d.TXT", i);
        tree.file(name, "x");
    }
    tree.file("DATA/GONE/OLD.TXT", "abc");
    scan_tree("C:\\DATA\\");
    std::filesystem::remove(tree / "DATA/GONE/OLD.TXT");
    run({'Y', key::enter, key::space});

    const std::string report = report_file();
    EXPECT_NE(report.find("     C:\\DATA\\BIG\\   2100       2,100\r\n\r\n        F0000   .TXT"),
              std::string::npos);
    EXPECT_NE(report.find("        F2047   .TXT          1"), std::string::npos);
    EXPECT_EQ(report.find("F2048"), std::string::npos);
    const auto file_rows = std::count(report.begin(), report.end(), '.') - 1;  // the header's full stop
    EXPECT_EQ(file_rows, 2048);
    // A directory whose files went since the scan keeps its row and gets no section.
    const std::string last_row = "     C:\\DATA\\GONE\\     1           3\r\n";
    ASSERT_GE(report.size(), last_row.size());
    EXPECT_EQ(report.substr(report.size() - last_row.size()), last_row);
}

// The file total is a 16-bit count: past 32,767 it must widen as unsigned wherever it is printed,
// on the summary line and in the report alike.
TEST_F(ReportTest, WidenedFileCountNeverPrintsNegative) {
    make_example_tree();
    scan_tree("C:\\WORK\\");
    const struct {
        uint16_t files;
        const char* text;
    } cases[] = {{32768, "32,768"}, {40000, "40,000"}, {65535, "65,535"}};
    for (const auto& c : cases) {
        host.state.scan.total_files = c.files;
        std::filesystem::remove(tree / "VANTRO.LST");
        run({'n', key::enter, key::space});
        const std::string totals = std::string(" C:\\WORK\\  Dirs: 3  Files: ") + c.text + "  Bytes: 1,049,866.";
        EXPECT_EQ(host.text_at(4, 4, static_cast<int>(totals.size())), totals);
        EXPECT_TRUE(report_file().starts_with("    " + totals + "\r\n")) << report_file();
    }
}

TEST_F(ReportTest, DialogueTextsCursorAndEchoes) {
    make_example_tree();
    scan_tree("C:\\WORK\\");
    const auto waits = run({'y', key::enter, key::space});
    ASSERT_EQ(waits.size(), 3u);

    const std::string details = "Include each file's name, size, date & time? (Y/N) ";
    EXPECT_EQ(waits[0].at(3, 14, 52), details + " ");
    EXPECT_EQ(std::pair(waits[0].column, waits[0].row), std::pair(54, 14));

    // The name editor's first wait: the answer echoed, the proposed name under the cursor.
    EXPECT_EQ(waits[1].at(3, 14, 52), details + "Y");
    EXPECT_EQ(waits[1].at(3, 15, 41), "Enter file name (ESC: Cancel): VANTRO.LST");
    EXPECT_EQ(std::pair(waits[1].column, waits[1].row), std::pair(34, 15));
    EXPECT_EQ(waits[1].row_text(16), waits[0].row_text(16));
}

TEST_F(ReportTest, OnlyNOrYAnswersInEitherCase) {
    make_example_tree();
    scan_tree("C:\\WORK\\");
    struct Case {
        int answer;
        const char* report;
    };
    for (const Case& c : {Case{'y', example_with_details}, Case{'Y', example_with_details},
                          Case{'n', example_without_details}, Case{'N', example_without_details}}) {
        std::filesystem::remove(tree / "VANTRO.LST");
        host.clear_sound();
        const auto waits = run({key::esc, key::enter, 'x', key::f1, c.answer, key::enter, key::space});
        EXPECT_EQ(host.beeps(), 4) << c.answer;
        EXPECT_EQ(report_file(), c.report) << c.answer;
        // The refused keys left the question as it was.
        EXPECT_EQ(waits[4].row_text(14), waits[0].row_text(14)) << c.answer;
    }
}

TEST_F(ReportTest, EscInTheNameEditorCancelsAndWritesNothing) {
    make_example_tree();
    scan_tree("C:\\WORK\\");
    ui::put_text(3, 17, "below the dialogue", ui::normal_attr);
    const auto waits = run({'y', 'x', key::esc, key::space});

    ASSERT_EQ(waits.size(), 4u);
    EXPECT_EQ(waits[3].at(3, 16, 19), "Operation canceled.");
    EXPECT_EQ(std::pair(waits[3].column, waits[3].row), std::pair(22, 16));
    for (int row = 14; row <= 16; ++row) EXPECT_TRUE(dialogue_row_blank(row)) << row;
    EXPECT_EQ(host.text_at(3, 17, 18), "below the dialogue");  // cleared no further, not redrawn
    EXPECT_FALSE(std::filesystem::exists(tree / "VANTRO.LST"));
    EXPECT_FALSE(std::filesystem::exists(tree / "XANTRO.LST"));
    EXPECT_EQ(host.beeps(), 0);
}

TEST_F(ReportTest, ExistingFileAsksAfterABeep) {
    make_example_tree();
    scan_tree("C:\\WORK\\");
    tree.file("VANTRO.LST", "keep me");

    // N: nothing is written and the dialogue goes at once, without a further key.
    ui::put_text(3, 18, "below the dialogue", ui::normal_attr);
    auto waits = run({'n', key::enter, 'n'});
    ASSERT_EQ(waits.size(), 3u);
    EXPECT_EQ(waits[2].at(3, 16, 38), "File already exists. Overwrite? (Y/N) ");
    EXPECT_EQ(std::pair(waits[2].column, waits[2].row), std::pair(41, 16));
    EXPECT_EQ(host.beeps(), 1);
    EXPECT_EQ(report_file(), "keep me");
    for (int row = 14; row <= 17; ++row) EXPECT_TRUE(dialogue_row_blank(row)) << row;
    EXPECT_EQ(host.text_at(3, 18, 18), "below the dialogue");

    // Y: the answer is echoed and the file written afresh.
    waits = run({'n', key::enter, 'y', key::space});
    EXPECT_EQ(waits[3].at(3, 16, 39), "File already exists. Overwrite? (Y/N) Y");
    EXPECT_EQ(report_file(), example_without_details);
}

TEST_F(ReportTest, NameIsUpperCasedShownAgainAndCreatedSo) {
    make_example_tree();
    scan_tree("C:\\WORK\\");
    const auto waits = run(test_support::Script{'n'}.report_name("work\\docs\\out.lst").key(key::space));
    EXPECT_EQ(waits.back().at(34, 15, 18), "WORK\\DOCS\\OUT.LST ");
    EXPECT_EQ(report_path, std::string("WORK\\DOCS\\OUT.LST"));
    EXPECT_EQ(report_file("WORK/DOCS/OUT.LST"), example_without_details);
    EXPECT_FALSE(std::filesystem::exists(tree / "WORK/DOCS/out.lst"));
}

TEST_F(ReportTest, NamesThatCannotBeWrittenAreRefusedAndNothingChanges) {
    make_example_tree();
    scan_tree("C:\\WORK\\");
    const auto locked = tree.file("LOCKED.LST", "read only");
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                             std::filesystem::perms::others_read);
    struct Case {
        const char* name;
        bool asks;  // the name exists, so the overwrite question comes first
    };
    for (const Case& c : {Case{"", false}, Case{"WORK", false}, Case{"A B.LST", false},
                          Case{"TOOLONGNAME.LST", false}, Case{"NODIR\\X.LST", false},
                          Case{"LOCKED.LST", true}}) {
        host.clear_sound();
        test_support::Script keys{'n'};
        keys.report_name(c.name);
        if (c.asks) keys.key('y');
        keys.key(key::space);
        const auto before = std::distance(std::filesystem::directory_iterator(tree.path()), {});
        const auto waits = run(keys);

        EXPECT_EQ(host.beeps(), c.asks ? 1 : 0) << c.name;
        EXPECT_EQ(waits.back().at(3, 17, 36), "Can't open file. Operation canceled.") << c.name;
        EXPECT_EQ(std::pair(waits.back().column, waits.back().row), std::pair(39, 17)) << c.name;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tree.path()), {}), before) << c.name;
        // Frame and summary drawn again.
        EXPECT_EQ(host.text_at(1, 15, 1), frame_side);
        EXPECT_EQ(host.text_at(4, 4, 9), " C:\\WORK\\") << c.name;
        for (int row = 14; row <= 17; ++row) EXPECT_TRUE(dialogue_row_blank(row)) << c.name << row;
    }
    EXPECT_EQ(report_file("LOCKED.LST"), "read only");
    EXPECT_TRUE(std::filesystem::is_directory(tree / "WORK"));
}

TEST_F(ReportTest, LongNameStaysWithinItsRow) {
    make_example_tree();
    scan_tree("C:\\WORK\\");
    const auto waits = run(test_support::Script{'n'}.report_name(std::string(50, 'a')).key(key::space));
    // The field ends at column 79, so four of the fifty were refused.
    EXPECT_EQ(host.beeps(), 4);
    EXPECT_EQ(std::strlen(report_path), 46u);
    const Wait& refused = waits.back();
    EXPECT_EQ(refused.at(34, 15, 47), std::string(46, 'A') + frame_side);
    EXPECT_EQ(refused.at(1, 16, 2), frame_side + " ");
}

}  // namespace
}  // namespace vantro::report::test
