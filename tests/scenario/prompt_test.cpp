// Prompt input on the headless PC: the line editor's keys, echo, cursor and shapes, the field
// kept inside its row, and the single-key choice.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/support/headless_host.h"
#include "tests/support/stepping_host.h"
#include "ui/answer_history.h"
#include "ui/colours.h"
#include "ui/prompt.h"
#include "ui/screen.h"

namespace vantro::ui {
namespace {

using test_support::FixtureDir;
using test_support::HeadlessHost;
using test_support::SteppingHost;
namespace pf = vantro::platform;

struct Seen {
    int column;
    uint16_t shape;
};

// The cursor's column and shape each time the editor waits for a key.
struct CursorWatch {
    CursorWatch(SteppingHost& stepper, const HeadlessHost& host) {
        stepper.on_wait = [this, &host] {
            seen.push_back({host.cursor_column(), host.cursor_shape()});
        };
    }
    std::vector<Seen> seen;
};

constexpr int field_column = 26;
constexpr int field_row = 14;
constexpr uint16_t underline = 0x0607;
constexpr uint16_t block = 0x0107;

const std::string text48 = "C:\\ABCDEFGHIJ\\KLMNOPQRST\\UVWXYZ01\\23456789\\ABCD\\";

struct EditCase {
    const char* name;
    std::string initial;
    uint16_t insert;
    std::vector<int> keys;  // the last one ends the edit
    std::string text;
    int16_t result;
    int index;           // cursor index while waiting for the last key
    uint16_t shape;      // cursor shape while waiting for the last key
    int beeps;
    const char* allowed = "";
};

// What one edit of `initial` at the field gave back, and the cursor at each of its waits.
struct Edited {
    std::string text;
    int16_t result;
    std::vector<Seen> seen;
};

class EditLineTest : public ::testing::Test {
protected:
    Edited edit(const std::string& initial, const std::vector<int>& keys, const char* allowed, uint16_t max_length,
                uint16_t insert, AnswerHistory* history = nullptr) {
        char buffer[80] = {};
        std::strcpy(buffer, initial.c_str());
        host.clear_sound();
        pf::console_goto(field_column, field_row);
        SteppingHost stepper(host, keys);
        CursorWatch watch(stepper, host);
        const int16_t result = edit_line(buffer, allowed, max_length, insert, mode_edit_rules(), history);
        return {buffer, result, watch.seen};
    }

    // The field blank again, the cursor out of it, for the next case.
    void clear_field() {
        pf::console_goto(1, 1);
        put_text(field_column, field_row, std::string(54, ' ').c_str(), 0x07);
    }

    HeadlessHost host;
};

TEST_F(EditLineTest, KeySequences) {
    using namespace key;
    const std::vector<EditCase> cases = {
        {"empty then Enter", "", 0, {enter}, "", 0, 0, underline, 0},
        {"typing replaces the first character", "C:\\WORK\\", 0, {'D', enter}, "D:\\WORK\\", 8, 1,
         underline, 0},
        {"End then typing appends", "C:\\WORK\\", 0, {'D', end, 'X', 'Y', enter},
         "D:\\WORK\\XY", 10, 10, underline, 0},
        {"overwrite on a full text replaces", text48, 0, {'Z', enter}, 'Z' + text48.substr(1), 48,
         1, underline, 0},
        {"overwrite at the end of a full text beeps", text48, 0, {end, 'Z', enter}, text48, 48, 48,
         underline, 1},
        {"insert refuses every character of a full text", text48, 1, {'Z', end, 'Z', enter}, text48,
         48, 48, block, 2},
        {"insert in the middle", "AC", 1, {right, 'B', enter}, "ABC", 3, 2, block, 0},
        {"Ins once switches to insert", "AB", 0, {ins, 'X', enter}, "XAB", 3, 1, block, 0},
        {"Ins twice is overwrite again", "AB", 0, {ins, ins, 'X', enter}, "XB", 2, 1, underline, 0},
        {"Backspace and Left at 0 beep", "AB", 0, {backspace, left, enter}, "AB", 2, 0, underline,
         2},
        {"Right at the end beeps", "AB", 0, {end, right, enter}, "AB", 2, 2, underline, 1},
        {"Del in an empty text beeps", "", 0, {del, enter}, "", 0, 0, underline, 1},
        {"Del at the end changes nothing, silently", "AB", 0, {end, del, enter}, "AB", 2, 2,
         underline, 0},
        {"Del under the cursor", "ABC", 0, {right, del, enter}, "AC", 2, 1, underline, 0},
        {"Backspace deletes to the left", "ABCD", 0, {right, right, backspace, enter}, "ACD", 3, 1,
         underline, 0},
        {"Home then typing", "ABC", 0, {end, home, 'X', enter}, "XBC", 3, 1, underline, 0},
        {"Tab and other control codes beep", "", 1, {tab, 1, 31, enter}, "", 0, 0, block, 3},
        {"127 is text, 128 and above are not", "", 1, {127, 0xE9, enter}, "\x7F", 1, 1, block, 1},
        {"other extended keys beep", "AB", 0, {f1, up, pgdn, enter}, "AB", 2, 0, underline, 3},
        {"Esc keeps the changes", "ABC", 0, {del, 'X', esc}, "XC", -1, 1, underline, 0},
        {"Shift+Tab ends like Enter", "AB", 0, {end, 'C', shift_tab}, "ABC", 3, 3, underline, 0},
        {"a set accepts by upper case and stores as typed", "", 1, {'y', 'N', 'x', 9, enter}, "yN",
         2, 2, block, 2, "NY"},
        {"a set may accept control codes", "", 1, {9, enter}, "\t", 1, 1, block, 0, "\t"},
        // Ctrl-U, Ctrl-K, Ctrl-W, Ctrl-E and Down are Linux mode's.
        {"a shell's editing keys are refused", "AB", 0, {21, 11, 23, 5, down, enter}, "AB", 2, 0, underline, 5},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Edited edited = edit(c.initial, c.keys, c.allowed, 48, c.insert);
        const int16_t result = edited.result;
        EXPECT_EQ(edited.text, c.text);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(host.beeps(), c.beeps);
        ASSERT_EQ(edited.seen.size(), c.keys.size());
        EXPECT_EQ(edited.seen.back().column, field_column + c.index);
        EXPECT_EQ(edited.seen.back().shape, c.shape);
        // Every edit ends with the underline and, after Enter or Shift+Tab, just after the text.
        EXPECT_EQ(host.cursor_shape(), underline);
        if (result >= 0) {
            EXPECT_EQ(host.cursor_column(), field_column + result);
        }
        EXPECT_EQ(host.cursor_row(), field_row);
        // The row shows the final text, with the cell after it blank.
        EXPECT_EQ(host.text_at(field_column, field_row, static_cast<int>(c.text.size()) + 1),
                  c.text + " ");
        clear_field();
    }
}

// Linux mode: the bytes of UTF-8 characters as typed one key each, every move and deletion over
// a whole character, the text shown through the page's text cells.
TEST_F(EditLineTest, InLinuxModeCharactersBeyondAsciiAreTypedAndEditedWhole) {
    using namespace key;
    host.use_linux_mode(std::filesystem::temp_directory_path());
    const std::string e_acute = "\xc3\xa9", wide = "\xe6\x97\xa5", mark = "\xcc\x81";
    struct LinuxCase {
        const char* name;
        std::string initial;
        uint16_t insert;
        std::vector<int> keys;  // the last one ends the edit
        std::string text;
        std::string shown;      // the field's first cells, as the terminal shows them
        int column;             // the cursor's, from the field's start, at the last key
        int beeps;
    };
    const std::vector<LinuxCase> cases = {
        {"typing caf\xc3\xa9", "", 1, {'c', 'a', 'f', 0xC3, 0xA9, enter}, "caf" + e_acute, "caf\xc3\xa9 ", 4, 0},
        {"a wide character takes two columns", "", 1, {0xE6, 0x97, 0xA5, 'x', enter}, wide + "x", wide + "x ", 3, 0},
        {"Left moves over a whole character", "a" + e_acute + "b", 1, {end, left, left, 'X', enter},
         "aX" + e_acute + "b", "aX\xc3\xa9" "b", 2, 0},
        {"Backspace takes a whole character", "a" + wide, 0, {end, backspace, enter}, "a", "a  ", 1, 0},
        {"Del takes a letter with its mark", "e" + mark + "z", 0, {home, del, enter}, "z", "z ", 0, 0},
        {"overwrite replaces a whole character", wide + "b", 0, {ins, home, 'a', enter}, "ab", "ab", 1, 0},
        {"a lead byte broken off is refused", "", 1, {0xC3, 'a', 0xA9, enter}, "a", "a ", 1, 2},
        {"a key between the bytes drops them", "", 1, {0xC3, left, 0xA9, 'b', enter}, "b", "b ", 1, 2},
        {"a control byte from the command line shows as its picture", "a\rb", 0, {end, enter}, "a\rb",
         "a\u240db", 3, 0},
        {"a backslash is itself", "", 1, {'\\', enter}, "\\", "\\ ", 1, 0},
        // A refused key changes nothing, not even the bytes gathered so far.
        {"a refused byte between the bytes", "", 1, {0xC3, 2, 0xA9, enter}, e_acute, "\xc3\xa9 ", 1, 1},
        // The limit counts bytes, for overwrite too: a replacement may not lengthen a full text,
        // and a shorter one is always taken.
        {"a longer replacement in a full text beeps", std::string(79, 'b'), 0, {ins, home, 0xC3, 0xA9, enter},
         std::string(79, 'b'), "…" + std::string(19, 'b'), 0, 1},
        {"a shorter replacement in a full text", e_acute + std::string(77, 'b'), 0, {ins, home, 'a', enter},
         "a" + std::string(77, 'b'), "…" + std::string(19, 'b'), 1, 0},
    };
    for (const LinuxCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Edited edited = edit(c.initial, c.keys, "", 79, c.insert);
        EXPECT_EQ(edited.text, c.text);
        EXPECT_EQ(edited.result, static_cast<int16_t>(c.text.size()));
        EXPECT_EQ(host.beeps(), c.beeps);
        ASSERT_EQ(edited.seen.size(), c.keys.size());
        EXPECT_EQ(edited.seen.back().column, field_column + c.column);
        const std::string shown = host.text_utf8_at(field_column, field_row, 20);
        EXPECT_EQ(shown.substr(0, c.shown.size()), c.shown);
        clear_field();
    }
}

// Linux mode: the field opens with the last answer selected and the cursor after it, in insert
// mode whatever the caller asks, and a shell's editing keys work beside DOS's.
TEST_F(EditLineTest, InLinuxModeTheFieldEditsAsAShellDoes) {
    using namespace key;
    host.use_linux_mode(std::filesystem::temp_directory_path());
    constexpr int ctrl_a = 1, ctrl_e = 5, ctrl_k = 11, ctrl_u = 21, ctrl_w = 23;
    struct ShellCase {
        const char* name;
        std::string initial;
        std::vector<int> keys;  // the last one ends the edit
        std::string text;
        int16_t result;
        int index;  // the cursor's at the last key
        int beeps;
    };
    const std::vector<ShellCase> cases = {
        {"typing replaces the selected answer", "/tmp/old/l*sr/", {'/', 'u', 's', 'r', enter}, "/usr", 4, 4, 0},
        {"End keeps it and typing appends", "/tmp/", {end, 'x', enter}, "/tmp/x", 6, 6, 0},
        {"Right keeps it, silently", "/tmp/", {right, 'x', enter}, "/tmp/x", 6, 6, 0},
        {"Left moves back from its end", "/tmp/", {left, 'x', enter}, "/tmpx/", 6, 5, 0},
        {"Backspace takes it whole", "/tmp/", {backspace, 'a', enter}, "a", 1, 1, 0},
        {"Del takes it whole", "/tmp/", {del, 'a', enter}, "a", 1, 1, 0},
        {"Ctrl-A and typing inserts", "tmp/", {ctrl_a, '/', enter}, "/tmp/", 5, 1, 0},
        {"Home, then Ctrl-E", "/b", {home, 'a', ctrl_e, 'c', enter}, "a/bc", 4, 4, 0},
        {"Ctrl-U clears before the cursor", "/usr/lib/", {left, left, left, ctrl_u, enter}, "ib/", 3, 0, 0},
        {"Ctrl-K clears from the cursor on", "/usr/lib/", {home, right, right, ctrl_k, enter}, "/u", 2, 2, 0},
        {"Ctrl-W takes the last folder", "/usr/share/doc/", {ctrl_w, enter}, "/usr/share/", 11, 11, 0},
        {"Ctrl-U takes all before the cursor", "/usr/", {ctrl_u, 'a', enter}, "a", 1, 1, 0},
        {"Ctrl-W twice takes two", "/usr/share/doc/", {end, ctrl_w, ctrl_w, enter}, "/usr/", 5, 5, 0},
        {"Ctrl-W in a name takes its start", "/usr/sha", {end, ctrl_w, enter}, "/usr/", 5, 5, 0},
        {"Ctrl-W keeps what follows the cursor", "/usr/lib/x", {left, ctrl_w, enter}, "/usr/x", 6, 5, 0},
        {"nothing to clear beeps", "ab", {home, ctrl_u, ctrl_w, end, ctrl_k, enter}, "ab", 2, 2, 3},
        {"Ins gives overwrite still", "abc", {home, ins, 'X', enter}, "Xbc", 3, 1, 0},
        {"an empty field", "", {'a', enter}, "a", 1, 1, 0},
        {"no history: Up and Down beep", "/a", {up, down, enter}, "/a", 2, 2, 2},
        {"Esc cancels", "/tmp/", {'x', esc}, "x", -1, 1, 0},
    };
    for (const ShellCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Edited edited = edit(c.initial, c.keys, "", 79, 0);
        EXPECT_EQ(edited.text, c.text);
        EXPECT_EQ(edited.result, c.result);
        EXPECT_EQ(host.beeps(), c.beeps);
        ASSERT_EQ(edited.seen.size(), c.keys.size());
        // Opened at the end of the text, in insert mode.
        EXPECT_EQ(edited.seen.front().column, field_column + static_cast<int>(c.initial.size()));
        EXPECT_EQ(edited.seen.front().shape, block);
        EXPECT_EQ(edited.seen.back().column, field_column + c.index);
        EXPECT_EQ(host.text_utf8_at(field_column, field_row, static_cast<int>(c.text.size()) + 1), c.text + " ");
        clear_field();
    }
}

TEST_F(EditLineTest, InLinuxModeTheSelectionShowsHighlightedUntilAKeyTakesOrKeepsIt) {
    using namespace key;
    host.use_linux_mode(std::filesystem::temp_directory_path());
    char buffer[80] = "/tmp/";
    pf::console_goto(field_column, field_row);
    SteppingHost stepper(host, {end, enter});
    std::vector<bool> selected;
    stepper.on_wait = [&] { selected.push_back(host.attrs_are(field_row, field_column, field_column + 4, ui::highlight_attr)); };
    EXPECT_EQ(edit_line(buffer, "", 79, 0), 5);
    EXPECT_EQ(selected, (std::vector<bool>{true, false}));
    EXPECT_TRUE(host.attrs_are(field_row, field_column, field_column + 4, ui::normal_attr));
}

TEST_F(EditLineTest, InLinuxModeUpAndDownShowTheAnswersGivenBefore) {
    using namespace key;
    host.use_linux_mode(std::filesystem::temp_directory_path());
    AnswerHistory history;
    // Each answer accepted joins the history, but an empty one or the newest again.
    for (const char* answer : {"/first", "/second", "/second", ""}) {
        const std::string typed = answer;
        std::vector<int> keys(typed.begin(), typed.end());
        keys.push_back(enter);
        edit("", keys, "", 79, 0, &history);
    }
    ASSERT_EQ(history.count(), 2);
    // Up twice, Down back, Down to what was typed; past either end a beep. Esc keeps nothing.
    const Edited browsed = edit("/typed", {up, up, up, down, down, down, esc}, "", 79, 0, &history);
    ASSERT_EQ(browsed.seen.size(), 7u);
    EXPECT_EQ(browsed.seen[1].column, field_column + 7);  // "/second"
    EXPECT_EQ(browsed.seen[2].column, field_column + 6);  // "/first"
    EXPECT_EQ(browsed.text, "/typed");
    EXPECT_EQ(host.beeps(), 2);
    EXPECT_EQ(history.count(), 2);
    // An older answer taken and edited.
    const Edited taken = edit("/typed", {up, up, 'x', enter}, "", 79, 0, &history);
    EXPECT_EQ(taken.text, "/firstx");
    EXPECT_EQ(history.count(), 3);
    EXPECT_EQ(history.at(2), "/firstx");
}

// Tab completes a folder name from the host as a shell does.
TEST_F(EditLineTest, InLinuxModeTabCompletesAFolderName) {
    using namespace key;
    const FixtureDir root;
    for (const char* folder : {"alpha", "alps", "beta", ".hidden", "caf\xc3\xa9", "caf\xc3\xa8s"}) root.dir(folder);
    root.file("alpine", "not a folder");
    std::filesystem::create_directory_symlink(root / "beta", root / "link_to_beta");
    host.use_linux_mode(root.path());
    const std::string absolute = root.path().string() + "/";
    struct TabCase {
        const char* name;
        std::string typed;
        std::vector<int> keys;
        std::string text;
        int beeps;
    };
    const std::vector<TabCase> cases = {
        {"one match: the whole name and a slash", "be", {tab, enter}, "beta/", 0},
        {"one match from an absolute path", absolute + "b", {tab, enter}, absolute + "beta/", 0},
        {"a link to a folder is one", "li", {tab, enter}, "link_to_beta/", 0},
        {"several: their common start", "al", {tab, enter}, "alp", 0},
        {"before the cursor only", "alx", {left, tab, enter}, "alpx", 0},
        {"a hidden folder from a dot", ".h", {tab, enter}, ".hidden/", 0},
        {"the home folder", "~", {tab, enter}, "~/", 0},
        {"none: a beep", "zz", {tab, enter}, "zz", 1},
        {"a file is none", "alpi", {tab, enter}, "alpi", 1},
        {"a wildcard completes nothing", "a*", {tab, enter}, "a*", 1},
        {"a character both begin with but end apart is not shared", "caf", {tab, enter}, "caf", 1},
        {"a folder that is not there", "no/such/", {tab, enter}, "no/such/", 1},
    };
    for (const TabCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> keys{end};
        keys.insert(keys.end(), c.keys.begin(), c.keys.end());
        const Edited edited = edit(c.typed, keys, "", 79, 0);
        EXPECT_EQ(edited.text, c.text);
        EXPECT_EQ(host.beeps(), c.beeps);
        clear_field();
    }
    // What does not fit the field is not put in.
    const Edited full = edit("be", {end, tab, enter}, "", 4, 0);
    EXPECT_EQ(full.text, "be");
    EXPECT_EQ(host.beeps(), 1);
}

TEST_F(EditLineTest, InLinuxModeASecondTabListsTheFoldersInABoxAndTheNextKeyGoesOn) {
    using namespace key;
    const FixtureDir root;
    for (const char* folder : {"alpha", "alps", "beta"}) root.dir(folder);
    host.use_linux_mode(root.path());
    put_text(1, 12, std::string(80, '.').c_str(), 0x07);  // under the box
    char buffer[80] = "al";
    pf::console_goto(field_column, field_row);
    SteppingHost stepper(host, {end, tab, tab, 'h', enter});
    std::vector<std::vector<std::string>> screens;
    stepper.on_wait = [&] {
        std::vector<std::string> rows;
        for (int row = 1; row <= 25; ++row) rows.push_back(host.row_utf8(row));
        screens.push_back(rows);
    };
    EXPECT_EQ(edit_line(buffer, "", 79, 0), 4);
    EXPECT_STREQ(buffer, "alph");
    EXPECT_EQ(host.beeps(), 0);
    ASSERT_EQ(screens.size(), 5u);
    // The first Tab completed "alp"; the second shows the box until a key, in the page's middle
    // but for the field's row, which it stands above.
    const auto& box = screens[3];
    EXPECT_EQ(box[10], std::string(32, ' ') + "\u250c\u2500 2 folders \u2500\u2500\u2510" + std::string(32, ' '));
    EXPECT_EQ(box[11], std::string(32, '.') + "\u2502 alpha  alps  \u2502" + std::string(32, '.'));
    EXPECT_EQ(box[13], screens[2][13]);
    // The h closed it, the page under it back, and went on into the field.
    for (std::size_t row = 0; row < 25; ++row) {
        if (row != field_row - 1) {
            EXPECT_EQ(screens[4][row], screens[2][row]) << row + 1;
        }
    }
    EXPECT_EQ(host.text_at(field_column, field_row, 5), "alph ");
}

TEST_F(EditLineTest, InLinuxModeAPathWiderThanTheRowShowsAWindowThatFollowsTheCursor) {
    host.use_linux_mode(std::filesystem::temp_directory_path());
    using namespace key;
    const std::string a53(53, 'a');
    // 57 columns in a row of 54: the window shows the end, the marker before it, the cursor in
    // the blank after it.
    const Edited typed = edit(a53, {end, 0xE6, 0x97, 0xA5, 'z', 'y', enter}, "", 79, 1);
    EXPECT_EQ(typed.text, a53 + "\xe6\x97\xa5zy");
    EXPECT_EQ(host.beeps(), 0);
    EXPECT_EQ(host.text_utf8_at(field_column, field_row, 54), "…" + std::string(48, 'a') + "\xe6\x97\xa5zy ");
    EXPECT_EQ(host.cursor_column(), 79);
    // Home: the text's start, the marker where more of it lies.
    const Edited at_start = edit(typed.text, {end, home, esc}, "", 79, 1);
    EXPECT_EQ(at_start.seen[1].column, 79);
    EXPECT_EQ(at_start.seen[2].column, field_column);
    EXPECT_EQ(host.text_utf8_at(field_column, field_row, 54), a53 + "…");
    // What the buffer holds is the limit.
    const Edited full = edit(std::string(78, 'b'), {end, 'c', 'd', enter}, "", 79, 1);
    EXPECT_EQ(full.text, std::string(78, 'b') + "c");
    EXPECT_EQ(host.beeps(), 1);
}

TEST_F(EditLineTest, InLinuxModeTheWindowMovesByWholeCharacters) {
    host.use_linux_mode(std::filesystem::temp_directory_path());
    using namespace key;
    // 54 columns in a row of 54: at the end the window must skip two columns, so it starts past
    // the "a" and the whole wide character, never inside it, and never between a letter and its
    // mark.
    const std::string marked = "e\xcc\x81", wide = "\xe6\x97\xa5";
    std::string marks;
    for (int i = 0; i < 4; ++i) marks += marked;
    const std::string text = "a" + wide + marks + std::string(47, 'a');
    const Edited edited = edit(text, {end, left, esc}, "", 79, 0);
    EXPECT_EQ(edited.seen[1].column, field_column + 52);
    // One Left and the whole text fits from its start, the cursor on its last character.
    EXPECT_EQ(edited.seen[2].column, field_column + 53);
    EXPECT_EQ(host.text_utf8_at(field_column, field_row, 54), text);
    EXPECT_EQ(host.beeps(), 0);
    edit(text, {end, esc}, "", 79, 0);
    EXPECT_EQ(host.text_utf8_at(field_column, field_row, 54), "…" + marks + std::string(47, 'a') + "  ");
}

TEST_F(EditLineTest, ShowsTheTextWithTheCursorOnItsFirstCharacter) {
    put_text(1, field_row, std::string(80, '.').c_str(), 0x07);
    char buffer[80] = "C:\\WORK\\";
    pf::console_set_attr(0x1F);
    pf::console_goto(field_column, field_row);
    using namespace key;
    SteppingHost stepper(host, {backspace, end, backspace, backspace, enter});
    CursorWatch watch(stepper, host);
    EXPECT_EQ(edit_line(buffer, "", 48, 0), 6);
    EXPECT_EQ(watch.seen.front().column, field_column);
    EXPECT_EQ(watch.seen.front().shape, underline);
    // Each Backspace clears the one cell the text left; nothing else on the row changes.
    EXPECT_EQ(host.row_text(field_row),
              std::string(25, '.') + "C:\\WOR  " + std::string(80 - 33, '.'));
    EXPECT_TRUE(host.attrs_are(field_row, field_column, field_column + 7, 0x1F));
    EXPECT_EQ(host.attr_at(field_column + 8, field_row), 0x07);
}

TEST_F(EditLineTest, MonochromeShapes) {
    HeadlessHost mono(7);
    char buffer[80] = "";
    pf::console_goto(field_column, field_row);
    SteppingHost stepper(mono, {key::ins, key::enter});
    CursorWatch watch(stepper, mono);
    edit_line(buffer, "", 48, 1);
    EXPECT_EQ(watch.seen[0].shape, 0x010D);
    EXPECT_EQ(watch.seen[1].shape, 0x0C0D);
    EXPECT_EQ(mono.cursor_shape(), 0x0C0D);
}

TEST_F(EditLineTest, TheFieldNeverRunsPastItsRow) {
    struct Case {
        int column;
        int typed;
        int kept;
    };
    // Text ends by column 79 so the cursor after it stays on the row at column 80.
    static constexpr Case cases[] = {
        {26, 60, 48}, {34, 60, 46}, {75, 9, 5}, {79, 3, 1}, {80, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        pf::console_goto(1, 1);
        put_text(1, field_row + 1, std::string(80, '.').c_str(), 0x07);
        host.clear_sound();
        char buffer[80] = "";
        pf::console_goto(c.column, field_row);
        host.type(std::string(static_cast<std::size_t>(c.typed), 'A'));
        host.press(key::enter);
        EXPECT_EQ(edit_line(buffer, "", 48, 1), c.kept);
        EXPECT_EQ(std::strlen(buffer), static_cast<std::size_t>(c.kept));
        EXPECT_EQ(host.beeps(), c.typed - c.kept);
        EXPECT_EQ(host.cursor_column(), c.column + c.kept);
        EXPECT_EQ(host.cursor_row(), field_row);
        EXPECT_EQ(host.row_text(field_row + 1), std::string(80, '.'));
    }
}

TEST_F(EditLineTest, ALongerTextKeepsItsEndAndShowsWhatFits) {
    // An earlier text may be longer than what the row has room for; nothing of it is lost.
    const std::string long_text(60, 'L');
    char buffer[80];
    std::strcpy(buffer, long_text.c_str());
    put_text(1, field_row + 1, std::string(80, '.').c_str(), 0x07);
    pf::console_goto(field_column, field_row);
    host.press({'X', key::end, 'Y', key::enter});
    EXPECT_EQ(edit_line(buffer, "", 48, 0), 60);
    EXPECT_EQ(std::string(buffer), 'X' + long_text.substr(1));
    EXPECT_EQ(host.text_at(field_column, field_row, 55), 'X' + std::string(53, 'L') + " ");
    EXPECT_EQ(host.row_text(field_row + 1), std::string(80, '.'));
    EXPECT_EQ(host.cursor_column(), 80);
    EXPECT_EQ(host.cursor_row(), field_row);
}

TEST(TextEdits, InsertAndDeleteMoveTheTail) {
    char text[8] = "ACD";
    insert_char(text, 1, 'B');
    EXPECT_STREQ(text, "ABCD");
    insert_char(text, 4, 'E');
    EXPECT_STREQ(text, "ABCDE");
    delete_chars(text, 0, 2);
    EXPECT_STREQ(text, "CDE");
    delete_chars(text, 1, 5);  // more than is there: only the tail goes
    EXPECT_STREQ(text, "C");
    delete_chars(text, 3, 1);  // past the end: nothing
    EXPECT_STREQ(text, "C");
}

TEST(ChooseKey, AcceptsOnlyTheSetUpperCased) {
    HeadlessHost host;
    struct Case {
        const char* allowed;
        std::vector<int> keys;
        uint8_t result;
        int beeps;
    };
    const Case cases[] = {
        {"NY", {'y'}, 'Y', 0},
        {"NY", {'Y'}, 'Y', 0},
        {"NY", {'n'}, 'N', 0},
        {"NY", {key::f1, 'x', key::enter, key::esc, key::up, 'N'}, 'N', 5},
        // A byte of 128 or more in the set stands for an extended key.
        {"\xBB", {'a', key::f1}, 0xBB, 1},
        // Scan codes of 128 and above never match, even where 128 + scan wraps onto the set.
        {"\x05", {256 + 0x85, 5}, 5, 1},
    };
    for (const Case& c : cases) {
        host.clear_sound();
        for (int k : c.keys) host.press(k);
        EXPECT_EQ(choose_key(c.allowed), c.result);
        EXPECT_EQ(host.beeps(), c.beeps);
        EXPECT_EQ(host.keys_left(), 0u);
    }
}

}  // namespace
}  // namespace vantro::ui
