// What a real terminal throws at the program along a journey: pasted text, sequences it does not
// know, a resize below 80 x 25, and SIGTERM or SIGHUP in the middle of the work.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "journey_support.h"
#include "tests/support/pty/pty_session.h"

namespace vantro::e2e {
namespace {

namespace fs = std::filesystem;

// Each is a whole sequence that no key of the program's sends: an unknown VT number, an arrow
// with a modifier set the PC has no key for, a terminal's answer to a query, and SS3 with the
// letter that only after CSI is Shift-Tab (which ends the scan's editor as Enter does).
constexpr std::string_view unknown_sequences[] = {"\x1b[99~", "\x1b[1;8A", "\x1b[?1;2c", "\x1bOZ"};

// All of them in one write, so that the program reads them as one burst.
void send_unknown(PtySession& s) {
    std::string burst;
    for (std::string_view bytes : unknown_sequences) burst += bytes;
    s.send(burst);
}

std::string pasted(const std::string& text) { return "\x1b[200~" + text + "\x1b[201~"; }

struct SmallTree : HostTree {
    SmallTree() {
        std::string text;
        for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + "\r\n";
        file("alpha/notes.txt", text);
        file("alpha/readme", "0123456789");
        alpha_bytes = static_cast<int>(text.size()) + 10;
    }
    int alpha_bytes;
};

// Waits until the bell has rung `count` times more than `before`.
::testing::AssertionResult rang(PtySession& s, int before, int count) {
    if (s.wait_until([&](PtySession& p) { return p.bells() >= before + count; }) && s.bells() == before + count)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "bells: " << s.bells() - before << ", expected " << count;
}

// Sends each unknown sequence on its own, as separate key presses: each is refused with a bell.
::testing::AssertionResult each_unknown_rings(PtySession& s) {
    for (std::string_view bytes : unknown_sequences) {
        wait_out_the_bell_interval(s);
        const int before = s.bells();
        s.send(bytes);
        if (auto one = rang(s, before, 1); !one) return one << " for " << bytes.substr(1);
    }
    return ::testing::AssertionSuccess();
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

TEST(TerminalE2e, PastedTextAndUnknownSequencesAlongAWholeJourney) {
    SmallTree tree;
    PtySession s(tree.options(""));
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return menu_bar_on(p, 8); })) << s.dump();

    // The menu beeps for each and keeps its bar; a burst of them rings once.
    EXPECT_TRUE(each_unknown_rings(s));
    wait_out_the_bell_interval(s);
    int bells = s.bells();
    send_unknown(s);
    EXPECT_TRUE(rang(s, bells, 1));
    EXPECT_TRUE(menu_bar_on(s, 8));

    // The scan's editor: the markers around a paste never reach the text, unknown sequences
    // type nothing.
    s.press({"g"});
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return p.cursor().visible; })) << s.dump();
    bells = s.bells();
    const std::string typed = tree.dos();
    s.send(pasted(typed));
    ASSERT_TRUE(s.wait_until([&](PtySession& p) { return p.cursor().column == 26 + static_cast<int>(typed.size()); }))
        << s.dump();
    EXPECT_EQ(s.text_cp437(26, 14, 49), typed + blanks(49 - static_cast<int>(typed.size())));
    EXPECT_TRUE(each_unknown_rings(s));
    EXPECT_EQ(s.text_cp437(26, 14, 49), typed + blanks(49 - static_cast<int>(typed.size())));
    EXPECT_EQ(s.cursor().column, 26 + static_cast<int>(typed.size()));
    // A burst longer than the field: what does not fit is refused with one bell for the burst.
    wait_out_the_bell_interval(s);
    bells = s.bells();
    s.send(pasted(std::string(50 - typed.size(), 'z')));
    EXPECT_TRUE(rang(s, bells, 1));
    EXPECT_EQ(s.text_cp437(26, 14, 49), typed + std::string(48 - typed.size(), 'z') + " ");
    for (std::size_t i = typed.size(); i < 48; ++i) s.press({"BSpace"});
    s.press({"Enter"});

    // The directory list, the file list and the viewer neither beep nor move nor leave: the
    // next Down moves their bar one row.
    ASSERT_TRUE(s.wait_for_text("Dir Name")) << s.dump();
    EXPECT_TRUE(s.screen_has(summary_text(tree.dos(), 2, 2, tree.alpha_bytes))) << s.dump();
    const struct {
        const char* name;
        int column, row, width;
        std::initializer_list<std::string_view> open_keys;
        const char* opened_by;
    } lists[] = {{"directory list", 2, 8, 20, {}, nullptr},
                 {"file list", 38, 8, 39, {"Down", "Enter"}, "ESC: Quit  ENTER: View File"},
                 {"viewer", 2, 3, 78, {"Enter"}, "ESC: Quit  F1: Help"}};
    for (const auto& list : lists) {
        SCOPED_TRACE(list.name);
        if (list.opened_by != nullptr) {
            s.press(list.open_keys);
            ASSERT_TRUE(s.wait_for_text(list.opened_by)) << s.dump();
        }
        ASSERT_TRUE(s.wait_until([&](PtySession& p) { return highlighted(p, list.column, list.row, list.width); }))
            << s.dump();
        bells = s.bells();
        const std::string before = snapshot(s);
        send_unknown(s);
        s.press({"Down"});
        ASSERT_TRUE(s.wait_until([&](PtySession& p) { return highlighted(p, list.column, list.row + 1, list.width); }))
            << s.dump();
        EXPECT_FALSE(highlighted(s, list.column, list.row, list.width));
        EXPECT_EQ(s.bells(), bells);
        s.press({"Up"});
        ASSERT_TRUE(s.wait_until([&](PtySession& p) { return highlighted(p, list.column, list.row, list.width); }));
        EXPECT_EQ(snapshot(s), before);
    }
    s.press({"Esc", "Esc", "Esc"});
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return menu_bar_on(p, 9); })) << s.dump();

    // The report's questions beep; its name editor takes a pasted name.
    s.press({"s"});
    ASSERT_TRUE(s.wait_for_text("(Y/N)")) << s.dump();
    EXPECT_TRUE(each_unknown_rings(s));
    EXPECT_EQ(s.text_cp437(54, 14, 1), " ");
    s.press({"n"});
    ASSERT_TRUE(s.wait_for_text("VANTRO.LST")) << s.dump();
    EXPECT_TRUE(each_unknown_rings(s));
    s.send(pasted("pasted.lst"));
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return p.text_cp437(34, 15, 11) == "pasted.lst "; })) << s.dump();
    s.press({"Enter"});
    ASSERT_TRUE(s.wait_for_text("Done.")) << s.dump();
    EXPECT_TRUE(fs::exists(tree.out() / "PASTED.LST"));
    EXPECT_FALSE(fs::exists(tree.out() / "VANTRO.LST"));
}

TEST(TerminalE2e, ALongPasteAtThePromptIsTakenAtInputSpeedWithoutABellPerByte) {
    SmallTree tree;
    PtySession s(tree.options(""));
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return menu_bar_on(p, 8); })) << s.dump();
    s.press({"g"});
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return p.cursor().visible; })) << s.dump();
    s.press({"Del", "Del", "Del"});  // the field empty
    ASSERT_TRUE(s.settle()) << s.dump();
    const int bells = s.bells();
    // 100 KB: the field keeps its 48 characters; every byte past them is refused.
    std::string text(100 * 1024, 'p');
    text.replace(0, tree.dos().size(), tree.dos());
    const auto start = std::chrono::steady_clock::now();
    s.send(pasted(text));
    s.press({"Enter"});
    // The scan of the 48 characters (no such folder) answers as soon as the paste is in.
    ASSERT_TRUE(s.wait_for_text("Invalid drive and/or directory", 5s)) << s.dump();
    const auto taken = std::chrono::steady_clock::now() - start;
    // The field's 48 characters, normalised with a closing backslash.
    EXPECT_EQ(s.text_cp437(26, 14, 50).find(' '), 49u) << s.dump();
    // At most one bell for each tone's length (100 ms) that the paste took to come in.
    const auto tones = std::chrono::duration_cast<std::chrono::milliseconds>(taken).count() / 100;
    EXPECT_GE(s.bells() - bells, 1);
    EXPECT_LE(s.bells() - bells, tones + 2);
    s.press({"Space"});
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return menu_bar_on(p, 8); })) << s.dump();
    s.press({"q"});
    EXPECT_EQ(s.wait_exit(), 1);
}

TEST(TerminalE2e, CtrlLRepaintsWhatAnotherProgramWroteOver) {
    SmallTree tree;
    PtySession s(tree.options(tree.dos("ALPHA")));
    ASSERT_TRUE(s.wait_for_text("Dir Name")) << s.dump();
    s.press({"Enter"});
    ASSERT_TRUE(s.wait_for_text("ESC: Quit  ENTER: View File")) << s.dump();
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return highlighted(p, 38, 8, 39); })) << s.dump();
    ASSERT_TRUE(ctrl_l_repaints_over(s, "\x1b[0m\x1b[10;30Hbackground job done\x1b[25;1H\x1b[2K$ ", "job done"));
    // The list takes the next key as before.
    s.press({"Down"});
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return highlighted(p, 38, 9, 39); })) << s.dump();
}

TEST(TerminalE2e, TerminalStringsAreNeitherKeysNorText) {
    SmallTree tree;
    PtySession s(tree.options(""));
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return menu_bar_on(p, 8); })) << s.dump();
    // A title another program sets: its q does not quit, nothing beeps, and the next key acts.
    int bells = s.bells();
    s.send("\x1b]2;quiet\x07");
    s.press({"Down"});
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return menu_bar_on(p, 9); })) << s.dump();
    EXPECT_EQ(s.bells(), bells);

    // A terminal's colour reply at the scan prompt, in two writes, types nothing.
    s.press({"Up", "g"});
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return p.cursor().visible; })) << s.dump();
    ASSERT_EQ(s.text_cp437(26, 14, 49), blanks(49)) << s.dump();
    bells = s.bells();
    s.send("\x1b]11;rgb:1c1c/");
    s.send("1c1c/1c1c\x1b\\");
    s.press({"x"});
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return p.cursor().column == 27; })) << s.dump();
    EXPECT_EQ(s.text_cp437(26, 14, 49), "x" + blanks(48));
    EXPECT_EQ(s.bells(), bells);
}

TEST(TerminalE2e, ResizedBelowTheMinimumAndBackTheViewerIsRepaintedWhole) {
    SmallTree tree;
    PtySession s(tree.options(tree.dos("ALPHA")));
    ASSERT_TRUE(s.wait_for_text("Dir Name")) << s.dump();
    s.press({"Enter"});
    ASSERT_TRUE(s.wait_for_text("ESC: Quit  ENTER: View File")) << s.dump();
    s.press({"Enter"});
    ASSERT_TRUE(s.wait_for_text("ESC: Quit  F1: Help")) << s.dump();
    s.press({"Down", "Right"});
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return highlighted(p, 2, 4, 78); })) << s.dump();
    // The shift blanks every text row; the last of them is the last the drawing sends.
    ASSERT_TRUE(s.wait_until([](PtySession& p) {
        return p.text_cp437(2, 3, 78) == blanks(78) && p.text_cp437(2, 23, 78) == blanks(78);
    })) << s.dump();
    const std::string before = snapshot(s);

    // One column or one row short is too small already: the notice, then the page again.
    const struct {
        int columns, rows;
        const char* notice;
    } sizes[] = {{79, 25, "VANTRO needs a window of at least 80 x 25"},
                 {80, 24, "VANTRO needs a window of at least 80 x 25"},
                 {40, 10, "VANTRO needs 80 x 25"}};
    for (const auto& small : sizes) {
        SCOPED_TRACE(std::to_string(small.columns) + " x " + std::to_string(small.rows));
        s.resize(small.columns, small.rows);
        ASSERT_TRUE(s.wait_for_text(small.notice)) << s.dump();
        EXPECT_FALSE(s.screen_has("line 1")) << s.dump();
        s.resize(80, 25);
        ASSERT_TRUE(s.wait_until([&](PtySession& p) { return snapshot(p) == before; })) << s.dump();
    }
    // Still the viewer, at the same line and column.
    s.press({"C-Left"});
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return p.text_cp437(2, 4, 6) == "line 1"; })) << s.dump();
}

// 2,000 folders of 40 files each: long enough a scan (and report) to be caught in the middle.
class BigTreeE2e : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tree_ = new HostTree;
        for (int i = 0; i < 1999; ++i) {
            char relative[32];
            std::snprintf(relative, sizeof relative, i < 50 ? "d%02d" : "d%02d/s%04d", i % 50, i);
            const fs::path folder = tree_->tree() / relative;
            fs::create_directories(folder);
            for (int j = 0; j < 40; ++j) {
                char name[8];
                std::snprintf(name, sizeof name, "f%02d", j);
                const int fd = ::open((folder / name).c_str(), O_CREAT | O_WRONLY, 0644);
                if (fd >= 0) ::close(fd);
            }
        }
    }
    static void TearDownTestSuite() {
        delete tree_;
        tree_ = nullptr;
    }
    static HostTree* tree_;
};
HostTree* BigTreeE2e::tree_ = nullptr;

// The terminal after a signal ended the program: as it was, the cursor shown, the page in view.
void expect_ended_cleanly(PtySession& s, int signal_number) {
    const auto status = s.wait_exit();
    ASSERT_TRUE(status.has_value()) << s.dump();
    EXPECT_EQ(*status, 128 + signal_number);
    EXPECT_TRUE(s.settings_restored());
    EXPECT_TRUE(s.cursor().visible);
    EXPECT_EQ(s.cursor().column, 1);
}

TEST_F(BigTreeE2e, SigtermOrSighupDuringTheScanRestoresTheTerminalAndWritesNothing) {
    for (const int signal_number : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal_number);
        PtySession s(tree_->options(tree_->tree().string()));
        ASSERT_TRUE(s.wait_mid_work_for_text("Scanning directory: ")) << s.dump();
        s.signal(signal_number);
        expect_ended_cleanly(s, signal_number);
        // Caught in the middle: the prompt with the argument as normalised, no list.
        EXPECT_TRUE(s.screen_has("Enter drive:\\dir(opt): " + tree_->dos())) << s.dump();
        EXPECT_FALSE(s.screen_has("Dir Name")) << s.dump();
        EXPECT_TRUE(fs::is_empty(tree_->out()));
    }
}

TEST_F(BigTreeE2e, SigtermWhileTheReportIsWrittenLeavesWhatWasWrittenAndNoMore) {
    const auto start_report = [](PtySession& s, const std::string& name) {
        ASSERT_TRUE(s.wait_for_text("Dir Name", 30s)) << s.dump();
        s.press({"Esc"});
        ASSERT_TRUE(s.wait_until([](PtySession& p) { return menu_bar_on(p, 9); })) << s.dump();
        s.press({"s", "y"});
        ASSERT_TRUE(s.wait_for_text("VANTRO.LST")) << s.dump();
        for (int i = 0; i < 10; ++i) s.press({"Del"});
        s.send(name + "\r");
    };
    {
        PtySession whole(tree_->options(tree_->tree().string()));
        start_report(whole, "whole.lst");
        ASSERT_TRUE(whole.wait_for_text("Done.", 60s)) << whole.dump();
    }
    const std::string full = read_file(tree_->out() / "WHOLE.LST");
    ASSERT_GT(full.size(), 1000000u);

    PtySession s(tree_->options(tree_->tree().string()));
    start_report(s, "part.lst");
    // Well into the directories, long before the end.
    ASSERT_TRUE(s.wait_mid_work_until([](PtySession& p) {
        const std::string count = p.text_cp437(33, 17, 4);
        return count.size() == 4 && count[3] != ' ' && count[0] >= '1';
    }, 60s)) << s.dump();
    s.signal(SIGTERM);
    expect_ended_cleanly(s, SIGTERM);
    EXPECT_FALSE(s.screen_has("Done."));
    const std::string part = read_file(tree_->out() / "PART.LST");
    EXPECT_LT(part.size(), full.size());
    EXPECT_EQ(full.compare(0, part.size(), part), 0) << "not a prefix of the whole report";
    fs::remove(tree_->out() / "WHOLE.LST");
    fs::remove(tree_->out() / "PART.LST");
}

TEST(TerminalE2e, SigtermOrSighupInTheViewerRestoresTheTerminal) {
    SmallTree tree;
    for (const int signal_number : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal_number);
        PtySession s(tree.options(tree.dos("ALPHA")));
        ASSERT_TRUE(s.wait_for_text("Dir Name")) << s.dump();
        s.press({"Enter"});
        ASSERT_TRUE(s.wait_for_text("ESC: Quit  ENTER: View File")) << s.dump();
        s.press({"Enter"});
        ASSERT_TRUE(s.wait_for_text("ESC: Quit  F1: Help")) << s.dump();
        s.signal(signal_number);
        expect_ended_cleanly(s, signal_number);
        EXPECT_TRUE(s.screen_has("line 0")) << s.dump();  // the last page stays in view
        EXPECT_TRUE(fs::is_empty(tree.out()));
    }
}

}  // namespace
}  // namespace vantro::e2e
