// The scan command on fixture drives: the normalised answer, the start directory and filter,
// the sort, the summary line, and what is left behind after every kind of failure.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/program.h"
#include "platform/dos/dos_control.h"
#include "platform/pc/heap_control.h"
#include "platform/platform.h"
#include "scan/dir_table.h"
#include "scan/scan_answer.h"
#include "scan/scan_command.h"
#include "tests/support/headless_host.h"
#include "tests/support/stepping_host.h"
#include "ui/colours.h"
#include "ui/screen.h"

namespace vantro::scan {
namespace {

namespace pf = vantro::platform;

// The cases run the scan command the way the program does: the question's text goes into scan_spec
// or is typed at the editor, app::scan_then_view normalises, walks, sorts and shows the list, and
// the case then reads the shared ScanResult and the fake screen. Keys are either queued beforehand
// or pressed by the stepping hook while the program waits. Because scan_then_view keeps its result
// in host.state between calls, several cases scan twice to see what a failure leaves behind. A
// case may replace the hook, and then it has to supply the Esc that ends the list itself.
class ScanCommand : public ::testing::Test {
protected:
    // WORK has to exist before C: is mounted, since it is named there as the drive's current
    // directory.
    void SetUp() override {
        tree.dir("WORK");
        host.mount('D', drive_d.path());
        host.mount('C', tree.path(), "\\WORK");
        // A scan that succeeds ends in the directory list, which waits for Esc.
        stepping.on_wait = [this] {
            ++unscripted_waits;
            host.press(ui::key::esc);
        };
    }
    // The rows are freed first, so any heap block still counted after that belongs to something
    // the command failed to give back.
    void TearDown() override {
        free_dir_table();
        EXPECT_EQ(pf::heap_blocks_in_use(), 0u);
    }

    // The command as a command-line argument starts it: no editor.
    int16_t scan_argument(const char* text) {
        // The text and its terminating zero must fit in host_text_size. Setting pending_scan is
        // what skips the editor; the command puts it back to 0, so a later plain call of
        // scan_then_view asks at the prompt again.
        std::strcpy(scan_spec, text);
        app::pending_scan = 1;
        return app::scan_then_view(host.state);
    }

    // Reads up to listed_count and not dir_count, because rows dropped by a wildcard stay in the
    // table behind the listed ones.
    std::vector<std::string> listed() const {
        std::vector<std::string> out;
        for (int32_t i = 0; i < listed_count; ++i) out.emplace_back(result.listed_row(i).name);
        return out;
    }
    void free_dir_table() { result.free_rows(); }
    // The number of rows walked, or -1 when no scan is made.
    int32_t walked_rows() const { return result.made() ? dir_count : -1; }

    // Declared before the references and the stepping host: they bind to it when they are
    // constructed, and members are constructed in order of declaration.
    test_support::HeadlessHost host;
    ScanResult& result = host.state.scan;
    // The result's fields under the names the cases read.
    DirEntry**& dir_table = result.dir_table;
    int32_t& dir_count = result.dir_count;
    int32_t& listed_count = result.listed_count;
    int64_t& total_files = result.total_files;
    int64_t& total_bytes = result.total_bytes;
    char (&scan_spec)[host_text_size] = result.scan_spec;
    test_support::SteppingHost stepping{host};
    test_support::FixtureDir tree;
    test_support::FixtureDir drive_d;
    // Counts the waits answered by the default hook of SetUp only; a case that installs its own
    // hook leaves it alone.
    int unscripted_waits = 0;
};

TEST_F(ScanCommand, NormalisationTable) {
    struct Case {
        const char* typed;
        const char* answer;
        const char* start;  // null: there is no start, the answer is invalid
        bool filter;
    };
    // Without a colon or leading backslash only the first letter counts, as the drive: "data"
    // gives "D:\". "d:tools" has no backslash after the colon and stays relative to D's current
    // directory. The start is the answer cut before the first component with a wildcard, so
    // "C:\T*\SUB\" starts at "C:\". A lone "*" or "*.*" asks for the whole drive and sets no
    // filter.
    const Case cases[] = {
        {"", "C:\\", "C:\\", false},
        {"*", "C:\\", "C:\\", false},
        {"*.*", "C:\\", "C:\\", false},
        {"d", "D:\\", "D:\\", false},
        {"data", "D:\\", "D:\\", false},
        {"d:", "D:\\", "D:\\", false},
        {"\\tools", "C:\\TOOLS\\", "C:\\TOOLS\\", false},
        {"d:tools", "D:TOOLS\\", "D:TOOLS\\", false},
        {"c:\\tools\\a*", "C:\\TOOLS\\A*\\", "C:\\TOOLS\\", true},
        {"c:\\tools\\a?c", "C:\\TOOLS\\A?C\\", "C:\\TOOLS\\", true},
        {"c:\\t*\\sub", "C:\\T*\\SUB\\", "C:\\", true},
        {"\\", "C:\\", "C:\\", false},
        {"d:a*", "D:A*\\", "D:", true},  // the wildcard in the first component: D's current dir
        {"?", "?:\\", nullptr, true},     // no drive is left to start from
    };
    for (const auto& c : cases) {
        char answer[80];
        std::strcpy(answer, c.typed);
        ASSERT_TRUE(normalise_scan_spec(answer)) << c.typed;
        EXPECT_STREQ(answer, c.answer) << c.typed;
        char start[80];
        // Starts as the opposite of the expected value, so a call that leaves the flag unset fails
        // the case. The flag is expected even for "?", where no start can be made.
        bool filter = !c.filter;
        EXPECT_EQ(make_start_path(answer, start, filter), c.start != nullptr) << c.typed;
        if (c.start != nullptr) {
            EXPECT_STREQ(start, c.start) << c.typed;
        }
        EXPECT_EQ(filter, c.filter) << c.typed;
    }
}

TEST_F(ScanCommand, NormalisationRefusesWhatWouldNotFit) {
    const std::string fits = "C:\\" + std::string(75, 'A');           // 78 + backslash = 79
    const std::string needs_drive = '\\' + std::string(76, 'A') + "\\"; // 78 + drive = 80
    const std::string needs_backslash = "C:\\" + std::string(76, 'A');  // 79 + backslash = 80
    // 80 characters hold 79 and the terminating zero. The first text comes out at exactly 79; each
    // of the other two would need 80, one too many.
    char answer[80];
    std::strcpy(answer, fits.c_str());
    EXPECT_TRUE(normalise_scan_spec(answer));
    EXPECT_EQ(std::strlen(answer), 79u);
    for (const auto& text : {needs_drive, needs_backslash}) {
        std::strcpy(answer, text.c_str());
        EXPECT_FALSE(normalise_scan_spec(answer)) << text.size();
    }
}

TEST_F(ScanCommand, ArgumentScansAtOnceWithPromptAndSummary) {
    tree.file("WORK/A.TXT", "12345");
    tree.file("TOOLS/B.TXT", "1");
    drive_d.dir("X");

    // The editor would be waiting with the prompt on screen; the list view waits on a new frame.
    bool editor_waited = false;
    // The flag is latched over all the waits: the last one is the list's, where the prompt is
    // gone, and reading only that one would miss an editor that had opened earlier.
    stepping.on_wait = [&] {
        editor_waited = editor_waited || host.text_at(3, 14, 6) == "Enter ";
        host.press(ui::key::esc);
    };
    EXPECT_EQ(scan_argument("d:\\"), 0);
    EXPECT_FALSE(editor_waited);
    EXPECT_EQ(app::pending_scan, 0);
    EXPECT_STREQ(scan_spec, "D:\\");
    EXPECT_EQ(dir_count, 2);
    EXPECT_EQ(listed(), (std::vector<std::string>{"D:\\", "D:\\X\\"}));
    const std::string summary = " D:\\  Dirs: 2  Files: 0  Bytes: 0.";
    // Index 3 of the row is screen column 4. The expected text is padded to all 76 cells up to the
    // frame, so anything left over behind the summary fails too.
    EXPECT_EQ(host.row_text(4).substr(3, 76), summary + std::string(76 - summary.size(), ' '));
    EXPECT_EQ(host.keys_left(), 0u);
}

TEST_F(ScanCommand, WildcardsKeepMatchingRowsAndTheirTotals) {
    for (const char* dir : {"TOOLS/ABC/SUB", "TOOLS/ABCD", "TOOLS/AB", "TOOLS/AXC"})
        tree.dir(dir);
    tree.file("TOOLS/ROOT.TXT", "1");
    tree.file("TOOLS/ABC/F.TXT", "22");
    tree.file("TOOLS/ABC/SUB/G.TXT", "333");
    tree.file("TOOLS/ABCD/H.TXT", "4444");

    EXPECT_EQ(scan_argument("c:\\tools\\a?c"), 0);
    // ABC\SUB does not match "A?C" itself but is kept because it lies below a row that does. ABCD
    // is one letter too long and AB one too short.
    EXPECT_EQ(listed(), (std::vector<std::string>{"C:\\TOOLS\\ABC\\", "C:\\TOOLS\\ABC\\SUB\\",
                                                  "C:\\TOOLS\\AXC\\"}));
    EXPECT_EQ(dir_count, 6);  // the dropped rows stay behind the listed ones
    // Only the listed rows count: F.TXT with 2 bytes and G.TXT with 3. ROOT.TXT and H.TXT were
    // walked but belong to dropped rows.
    EXPECT_EQ(total_files, 2);
    EXPECT_EQ(total_bytes, 5);

    EXPECT_EQ(scan_argument("c:\\*"), 0);
    EXPECT_EQ(listed_count, dir_count);
    EXPECT_EQ(result.listed_row(0).name, std::string("C:\\"));

    // A filter that matches nothing is still a successful scan: it returns 0 and writes a summary
    // of zeros.
    EXPECT_EQ(scan_argument("c:\\nothing?"), 0);
    EXPECT_EQ(listed_count, 0);
    EXPECT_EQ(host.text_at(4, 4, 46), " C:\\NOTHING?\\  Dirs: 0  Files: 0  Bytes: 0.   ");
}

TEST_F(ScanCommand, DriveRelativeWildcardStartsInTheDrivesCurrentDirectory) {
    for (const char* dir : {"HOME/APPS/DEEP", "HOME/AX", "HOME/BIN", "ALPHA"}) drive_d.dir(dir);
    // Mounted again with HOME as its current directory. ALPHA in the root would match "a*" too,
    // and its absence from the list shows that the walk began in HOME.
    host.mount('D', drive_d.path(), "\\HOME");
    EXPECT_EQ(scan_argument("d:a*"), 0);
    EXPECT_STREQ(scan_spec, "D:A*\\");
    EXPECT_EQ(listed(), (std::vector<std::string>{"D:APPS\\", "D:APPS\\DEEP\\", "D:AX\\"}));
    EXPECT_EQ(dir_count, 5);  // D: and D:BIN\ were walked and dropped
}

TEST_F(ScanCommand, RowsSortAsPathTexts) {
    for (const char* dir : {"A/B", "AB", "A_B"}) tree.dir(dir);
    EXPECT_EQ(scan_argument("c:\\*"), 0);
    // The order is by character code with the backslash taking part: 'B' (0x42) comes before '\'
    // (0x5C), and that before '_' (0x5F). So AB stands before A and its subtree, and A_B after it.
    // A parent still precedes its children, since its name is the beginning of theirs.
    EXPECT_EQ(listed(), (std::vector<std::string>{"C:\\", "C:\\AB\\", "C:\\A\\", "C:\\A\\B\\",
                                                  "C:\\A_B\\", "C:\\WORK\\"}));
}

TEST_F(ScanCommand, SummaryLineExactly) {
    for (int i = 1; i <= 11; ++i) tree.dir('D' + std::to_string(i));
    for (int i = 0; i < 1233; ++i) tree.file("D1/F" + std::to_string(i));
    // The other 1,233 files are empty, so this one alone makes up the byte total and is the
    // 1,234th file.
    std::filesystem::resize_file(tree.file("D2/BIG.DAT"), 5678901);
    // WORK from SetUp would be a thirteenth directory. With it gone C: needs a new mount, because
    // the old one names it as current directory.
    std::filesystem::remove_all(tree / "WORK");
    host.mount('C', tree.path());

    EXPECT_EQ(scan_argument("c:\\"), 0);
    const std::string summary = " C:\\  Dirs: 12  Files: 1,234  Bytes: 5,678,901.";
    EXPECT_EQ(host.row_text(4).substr(3, 76), summary + std::string(76 - summary.size(), ' '));
    EXPECT_TRUE(host.attrs_are(4, 4, 3 + static_cast<int>(summary.size()), ui::normal_attr));
}

TEST_F(ScanCommand, LongSummaryStopsBeforeTheFrame) {
    std::string deep = "C:\\";
    // The path is 3 + 7 * 9 = 66 characters. With the blank before it and "  Dirs: 1" behind it,
    // the summary fills the 76 cells of columns 4 to 79 exactly, and the file and byte counts fall
    // past the cut.
    for (int i = 0; i < 7; ++i) deep += "LEVEL00" + std::to_string(i) + "\\";
    std::string host_path;
    for (int i = 0; i < 7; ++i) host_path += "LEVEL00" + std::to_string(i) + "/";
    tree.file(host_path + "F.TXT", std::string(1000, 'x'));

    EXPECT_EQ(scan_argument(deep.c_str()), 0);
    const std::string row = host.row_text(4);
    EXPECT_EQ(row.substr(3, 1 + deep.size()), " " + deep);
    EXPECT_NE(row[78], ' ');  // cut at column 79, not before
    EXPECT_EQ(static_cast<uint8_t>(row[79]), 0xB3);  // the frame's right side
}

TEST_F(ScanCommand, InvalidDirectoryLeavesThePreviousScan) {
    tree.dir("KEEP");
    ASSERT_EQ(scan_argument("c:\\"), 0);
    DirEntry** previous = dir_table;
    const int32_t rows = dir_count;
    const std::string summary = host.row_text(4);
    host.clear_sound();

    // Typed over "C:\" in overwrite mode; then any key for the message.
    for (const char* answer : {"c:\\nosuch", "q:\\", "?"}) {
        host.type(answer);
        // Enter ends the editor and the space answers the message. No key may be left over, nor
        // one missing.
        host.press({ui::key::enter, ui::key::space});
        EXPECT_EQ(app::scan_then_view(host.state), -1) << answer;
        EXPECT_EQ(host.keys_left(), 0u);
        // A refused answer from the editor is undone, so the prompt offers the last good text next
        // time. A refused argument, further down, stays in scan_spec as it was given.
        EXPECT_STREQ(scan_spec, "C:\\") << answer;
        // The pointer is compared, not just the contents: the old table itself must survive, so
        // the start has to be checked before the rows are freed.
        EXPECT_EQ(dir_table, previous);
        EXPECT_EQ(dir_count, rows);
        EXPECT_EQ(host.row_text(4), summary);
    }
    // An argument that normalisation cannot fit in its buffer is refused the same way.
    const std::string too_long = "\\" + std::string(77, 'A');
    host.press(ui::key::space);
    EXPECT_EQ(scan_argument(too_long.c_str()), -1);
    EXPECT_EQ(scan_spec, too_long);
    EXPECT_EQ(dir_table, previous);
    // One beep for each refusal since clear_sound: three typed answers and one argument.
    EXPECT_EQ(host.beeps(), 4);
}

TEST_F(ScanCommand, InvalidMessageWaitsAtItsRow) {
    std::string row14, row15;
    int column = 0;
    stepping.on_wait = [&] {
        row14 = host.text_at(3, 14, 33);
        row15 = host.text_at(3, 15, 50);
        column = host.cursor_column();
        host.press(ui::key::enter);
    };
    EXPECT_EQ(scan_argument("c:\\nosuch"), -1);
    EXPECT_EQ(row14, "Enter drive:\\dir(opt): C:\\NOSUCH\\");
    EXPECT_EQ(row15, "Invalid drive and/or directory, or drive is empty.");
    // The message begins in column 3 and is 50 characters long, so the cursor rests right behind
    // it.
    EXPECT_EQ(column, 53);
}

TEST_F(ScanCommand, TheNormalisedAnswerLeavesNothingOfTheEditedOneBeside) {
    // What stands on the prompt row while the message waits: the scanned text and blanks.
    struct Case {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"hello", "H:\\"},
        {"/usr/share/doc/bash", "/:\\"},
        {"\\nosuch", "C:\\NOSUCH\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string row14;
        stepping.on_wait = [&] {
            row14 = host.text_at(3, 14, 77);
            host.press(ui::key::enter);
        };
        // An empty text to begin with, so that what is typed is the whole answer.
        std::strcpy(scan_spec, "");
        host.type(c.typed);
        host.press(ui::key::enter);
        EXPECT_EQ(app::scan_then_view(host.state), -1);
        std::string expected = std::string("Enter drive:\\dir(opt): ") + c.shown;
        // Padded to columns 3 to 79. "hello" shrinks to "H:\", and the "lo" at its end would show
        // here if the row were not blanked.
        expected.resize(77, ' ');
        EXPECT_EQ(row14, expected);
    }
}

TEST_F(ScanCommand, EscInTheEditorStillScans) {
    tree.dir("WORK/SUB");
    host.type("\\work");
    host.press(ui::key::esc);
    // Esc does not cancel: the text as it stands is scanned. The Esc that closes the list
    // afterwards comes from the default hook.
    EXPECT_EQ(app::scan_then_view(host.state), 0);
    EXPECT_STREQ(scan_spec, "C:\\WORK\\");
    EXPECT_EQ(listed(), (std::vector<std::string>{"C:\\WORK\\", "C:\\WORK\\SUB\\"}));
}

TEST_F(ScanCommand, TooManyDirectoriesShowsOutOfMemoryAndListsNothing) {
    // WORK takes a row as well, so this many folders below it are one more than the table has
    // slots.
    for (int i = 1; i <= dir_table_slots; ++i) tree.dir("WORK/D" + std::to_string(i));
    std::string box_row, progress;
    uint8_t message_attr = 0;
    stepping.on_wait = [&] {
        box_row = host.text_at(37, 17, 26);
        message_attr = host.attr_at(42, 17);
        progress = host.text_at(3, 15, 25);
        host.press(ui::key::esc);
    };
    EXPECT_EQ(scan_argument("c:\\work"), -1);
    EXPECT_EQ(box_row, "\xB3" + std::string(4, ' ') + " Out of memory " + std::string(5, ' ') + "\xB3");
    EXPECT_EQ(message_attr, ui::highlight_attr);
    // The counter is written only for row numbers that leave 1 when divided by 4. The last row
    // that fits is 2047, and the last such number up to there is 2045.
    EXPECT_EQ(progress, "Scanning directory:  2045");
    EXPECT_EQ(dir_count, dir_table_slots);
    // The walked rows stay in the table, but nothing is listed and the totals are cleared, so no
    // half-finished scan can be taken for a result.
    EXPECT_EQ(listed_count, 0);
    EXPECT_EQ(total_files, 0);
    EXPECT_EQ(total_bytes, 0);
    EXPECT_EQ(host.text_at(4, 4, 10), std::string(10, ' '));  // no summary written
}

// The host short of memory for a folder's names, or of descriptors for the folders of the walk:
// the scan says which in its box, lists nothing, and the next scan with enough lists it all.
TEST_F(ScanCommand, AWalkShortOfHostMemoryOrDescriptorsSaysWhichAndListsNothing) {
    for (int i = 0; i < 30; ++i) tree.file("WORK/BIG/F" + std::to_string(i), "x");
    tree.file("WORK/BIG/SUB/DEEPER/F", "x");
    const struct {
        std::function<void(std::optional<int>)> set;
        // Ten names are too few for BIG's thirty files, and three descriptors too few for a path
        // four folders deep: WORK, BIG, SUB, DEEPER.
        int short_of;
        const char* text;
    } cases[] = {
        {[](std::optional<int> n) { pf::dos_set_listing_room(n ? std::optional<std::size_t>(*n) : std::nullopt); },
         10, " Out of memory "},
        {[](std::optional<int> n) { pf::dos_set_folder_fd_limit(n); }, 3, " Too many open files "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string box_row;
        stepping.on_wait = [&] {
            // Keeps the first wait only. The same hook also serves the list of the second scan,
            // which would overwrite the box's text.
            if (box_row.empty()) box_row = host.text_at(37, 17, 26);
            host.press(ui::key::esc);
        };
        c.set(c.short_of);
        EXPECT_EQ(scan_argument("c:\\work"), -1);
        c.set(std::nullopt);
        // Centred in the box's 24 inner columns, rounding down.
        const std::size_t left = (24 - std::strlen(c.text)) / 2;
        const std::size_t right = 24 - std::strlen(c.text) - left;
        EXPECT_EQ(box_row, '\xB3' + std::string(left, ' ') + c.text + std::string(right, ' ') + "\xB3");
        EXPECT_EQ(listed_count, 0);
        EXPECT_EQ(scan_argument("c:\\work"), 0);
        EXPECT_EQ(listed(), (std::vector<std::string>{"C:\\WORK\\", "C:\\WORK\\BIG\\", "C:\\WORK\\BIG\\SUB\\",
                                                       "C:\\WORK\\BIG\\SUB\\DEEPER\\"}));
    }
}

TEST_F(ScanCommand, HeapFailuresLeaveNothingBehindForTheNextScan) {
    for (int i = 0; i < 20; ++i) tree.file("WORK/D" + std::to_string(i) + "/F.TXT", "x");
    const std::size_t table = dir_table_slots * sizeof(DirEntry*);
    // Rows "C:\WORK\" (9 bytes), D0 and D1 (12 each): three rows fit in `three_rows`, the fourth
    // row fits in four rows' room but not its name.
    constexpr std::size_t row = sizeof(DirEntry);
    // The lengths include the terminating zero. The 3 bytes to spare are too few for another row
    // or another name.
    constexpr std::size_t three_rows = 3 * row + 9 + 12 + 12 + 3;
    struct Case {
        std::size_t room;
        int32_t dir_count;  // after the failure
        // When the table itself is refused, nearly its whole size is still free for the box, which
        // then waits for a key. After a failure in the walk the heap is used up, the box is
        // skipped and no key is read.
        bool box_shows;     // the box finds room for the cells under it
    };
    for (const Case c : {Case{table - 1, -1, true}, Case{table + three_rows, 4, false},
                         Case{table + three_rows + row, 4, false}}) {
        // The rows of the pass before must go before the budget is set, so that the room is
        // measured from a heap without them.
        free_dir_table();
        host.leave_heap_free(c.room);
        if (c.box_shows) host.press(ui::key::esc);
        // The successful scan at the end of the pass before was closed by the default hook and
        // counted there.
        unscripted_waits = 0;
        EXPECT_EQ(scan_argument("c:\\work"), -1) << c.room;
        host.set_heap_budget(std::nullopt);
        EXPECT_EQ(host.keys_left(), 0u) << c.room;
        EXPECT_EQ(unscripted_waits, 0) << c.room;
        // -1 means that no table was made. In the other two cases the fourth row is counted
        // although it, or its name, could not be allocated.
        EXPECT_EQ(walked_rows(), c.dir_count) << c.room;
        if (c.dir_count > 0) {
            EXPECT_EQ(listed_count, 0);
        }
        EXPECT_EQ(scan_argument("c:\\work"), 0);
        EXPECT_EQ(listed_count, 21);
    }
}

}  // namespace
}  // namespace vantro::scan
