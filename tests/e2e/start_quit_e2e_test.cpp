// The program in a real terminal: its first screen, the menu bar, quitting, and every way it
// refuses to start or is ended, each leaving the terminal as it was found.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

#include <vterm.h>

#include "journey_support.h"
#include "tests/support/pty/pty_session.h"

namespace vantro::e2e {
namespace {

// The menu's page whole: the cursor is hidden at the end of the drawing, after every cell.
bool menu_shown(PtySession& s) { return s.screen_has("Quit Program") && !s.cursor().visible; }

TEST(StartQuitE2e, MainScreenShowsFrameTitleAndMenuWithTheBar) {
    PtySession s;
    ASSERT_TRUE(s.wait_until(menu_shown)) << s.dump();

    EXPECT_EQ(s.row_cp437(1), frame_line('\xDA', '\xBF'));
    EXPECT_EQ(s.row_cp437(25), frame_line('\xC0', '\xD9'));
    for (int row = 2; row <= 24; ++row) {
        EXPECT_EQ(s.text_cp437(1, row, 1), "\xB3") << row;
        EXPECT_EQ(s.text_cp437(80, row, 1), "\xB3") << row;
    }
    EXPECT_EQ(s.text_cp437(26, 2, 11), "VANTRO V1.3");
    EXPECT_EQ(s.text_cp437(39, 2, 16), "DIRECTORY REPORT");
    const char* labels[] = {" Get New Drive, Directory ", "        View Report       ",
                            "    Save Report To File   ", "           Help           ",
                            "       Quit Program       "};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s.text_cp437(menu_column, 8 + i, menu_width), labels[i]);

    EXPECT_TRUE(menu_bar_on(s, 8));
    for (int row = 9; row <= 12; ++row) {
        EXPECT_FALSE(menu_bar_on(s, row)) << row;
        EXPECT_EQ(s.background(menu_column, row), blue) << row;
    }
    EXPECT_EQ(s.foreground(1, 1), bright_white);
    EXPECT_EQ(s.background(40, 20), blue);
    EXPECT_FALSE(s.cursor().visible);
}

TEST(StartQuitE2e, DownMovesTheBarAndCtrlCOnlyBeeps) {
    PtySession s;
    ASSERT_TRUE(s.wait_until(menu_shown)) << s.dump();
    s.press({"Down"});
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return menu_bar_on(p, 9); })) << s.dump();
    EXPECT_FALSE(menu_bar_on(s, 8));

    // Raw mode: Ctrl-C is a key like any other, and the menu does not know it.
    const int bells = s.bells();
    s.press({"C-c", "Up"});
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return menu_bar_on(p, 8); })) << s.dump();
    EXPECT_EQ(s.bells(), bells + 1);
    EXPECT_FALSE(s.wait_exit(200ms).has_value());
}

TEST(StartQuitE2e, LineEditorCursorShowsItsShapeWhereTheEditorWrites) {
    PtySession s;
    ASSERT_TRUE(s.wait_until(menu_shown)) << s.dump();
    s.press({"g"});
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return p.cursor().visible; })) << s.dump();
    const CursorState editing = s.cursor();
    EXPECT_EQ(editing.row, 14);
    EXPECT_EQ(editing.shape, VTERM_PROP_CURSORSHAPE_UNDERLINE);
    s.press({"Ins"});
    ASSERT_TRUE(s.wait_until([](PtySession& p) {
        return p.cursor().shape == VTERM_PROP_CURSORSHAPE_BLOCK;
    })) << s.dump();
}

TEST(StartQuitE2e, QuitEndsWithStatusOneThePageScrolledAndTheTerminalRestored) {
    PtySession s;
    ASSERT_TRUE(s.wait_until(menu_shown)) << s.dump();
    s.press({"q"});
    const auto status = s.wait_exit();
    ASSERT_TRUE(status.has_value()) << s.dump();
    EXPECT_EQ(*status, 1);

    // One line up: the title on row 1, the bottom of the frame on row 24, row 25 blank.
    EXPECT_EQ(s.text_cp437(26, 1, 11), "VANTRO V1.3") << s.dump();
    EXPECT_EQ(s.text_cp437(26, 11, menu_width), "       Quit Program       ");
    EXPECT_EQ(s.row_cp437(24), frame_line('\xC0', '\xD9'));
    EXPECT_EQ(s.row_cp437(25), std::string(80, ' '));
    EXPECT_EQ(s.background(1, 25), -1);  // the terminal's own colours for the shell
    // The blank of the last line is written, and the shell's prompt then starts in column 1.
    const CursorState cursor = s.cursor();
    EXPECT_EQ(cursor.column, 1);
    EXPECT_EQ(cursor.row, 25);
    EXPECT_TRUE(cursor.visible);
    EXPECT_TRUE(s.settings_restored());
}

TEST(StartQuitE2e, RefusesATerminalSmallerThan80By25) {
    const struct {
        int columns, rows;
    } sizes[] = {{79, 24}, {79, 25}, {80, 24}};
    for (const auto& size : sizes) {
        SessionOptions options;
        options.columns = size.columns;
        options.rows = size.rows;
        PtySession s(options);
        const auto status = s.wait_exit();
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(*status, 1);
        EXPECT_TRUE(s.screen_has("the terminal must be at least 80 x 25")) << s.dump();
        EXPECT_FALSE(s.screen_has("VANTRO")) << s.dump();
        EXPECT_TRUE(s.settings_restored());
    }
}

TEST(StartQuitE2e, AWindowOfUnknownSizeIsTakenToFit) {
    // A terminal that never set its size reports 0 x 0: the page is drawn, as it is when a
    // window reports 0 x 0 later on.
    SessionOptions options;
    options.program = "/bin/sh";
    options.args = {"-c", "stty rows 0 cols 0 && exec \"$0\"", VANTRO_BINARY};
    PtySession s(options);
    ASSERT_TRUE(s.wait_until(menu_shown)) << s.dump();
    EXPECT_EQ(s.row_cp437(25), frame_line('\xC0', '\xD9'));
}

TEST(StartQuitE2e, RefusesStandardInputThatIsNoTerminal) {
    SessionOptions options;
    options.stdin_is_terminal = false;
    PtySession s(options);
    const auto status = s.wait_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 1);
    EXPECT_TRUE(s.screen_has("standard input and output must be a terminal")) << s.dump();
    EXPECT_FALSE(s.screen_has("VANTRO")) << s.dump();
}

TEST(StartQuitE2e, EndingSignalsRestoreTheTerminalAndEndTheProcessByThemselves) {
    // Every signal whose default action ends a process, as sent from outside. A core-dumping
    // one (QUIT, TRAP, XCPU, SYS) ends it the same way.
    std::vector<int> signals = {SIGTERM, SIGHUP,    SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                                SIGTRAP, SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO, SIGPWR,
                                SIGSYS};
    for (const int rt : {SIGRTMIN, SIGRTMIN + 5, SIGRTMAX}) signals.push_back(rt);
    for (const int signal_number : signals) {
        SCOPED_TRACE(signal_number);
        PtySession s;
        // The cursor hidden, as the menu leaves it, so that the restore has something to show.
        ASSERT_TRUE(s.wait_until([](PtySession& p) { return menu_shown(p) && !p.cursor().visible; })) << s.dump();
        s.signal(signal_number);
        const auto status = s.wait_exit();
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(*status, 128 + signal_number);
        EXPECT_TRUE(s.settings_restored());
        EXPECT_TRUE(s.cursor().visible);
        // The prompt comes under the page, which stays in view.
        EXPECT_EQ(s.cursor().column, 1);
        EXPECT_TRUE(s.screen_has("VANTRO V1.3"));
        EXPECT_TRUE(s.autowrap_on());
    }
}

TEST(StartQuitE2e, AFileSizeLimitOrAClosedPipeDoesNotEndTheProgram) {
    for (const int signal_number : {SIGXFSZ, SIGPIPE}) {
        SCOPED_TRACE(signal_number);
        PtySession s;
        ASSERT_TRUE(s.wait_until(menu_shown)) << s.dump();
        s.signal(signal_number);
        s.press({"Down"});
        EXPECT_TRUE(s.wait_until([](PtySession& p) { return menu_bar_on(p, 9); })) << s.dump();
        s.press({"q"});
        EXPECT_EQ(s.wait_exit(), 1);
    }
}

TEST(StartQuitE2e, FatalSignalsRestoreTheTerminal) {
    // How the process then ends is the business of whoever handled the signal before (a
    // sanitizer reports it); the terminal comes back either way.
    for (const int signal_number : {SIGSEGV, SIGABRT, SIGBUS}) {
        PtySession s;
        ASSERT_TRUE(s.wait_until(menu_shown)) << s.dump();
        s.signal(signal_number);
        const auto status = s.wait_exit();
        ASSERT_TRUE(status.has_value());
        EXPECT_NE(*status, 0);
        EXPECT_TRUE(s.settings_restored()) << signal_number;
        EXPECT_TRUE(s.cursor().visible) << signal_number;
        EXPECT_TRUE(s.autowrap_on()) << signal_number;
    }
}

TEST(StartQuitE2e, ResizeAndResumeRepaintTheWholePage) {
    PtySession s;
    ASSERT_TRUE(s.wait_until(menu_shown)) << s.dump();
    const std::string page = snapshot(s);
    // Shrunk, the emulator loses the cells outside; grown back, only a repaint brings them.
    s.resize(60, 20);
    s.wait_until([](PtySession& p) { return !p.screen_has("Quit Program"); }, 2s);
    s.resize(80, 25);
    ASSERT_TRUE(s.wait_until([](PtySession& p) {
        return p.row_cp437(25) == frame_line('\xC0', '\xD9') && p.text_cp437(80, 10, 1) == "\xB3";
    })) << s.dump();

    // Stopped, the program leaves the terminal to the shell, which puts its own settings back and
    // writes on it; resumed, the program takes raw mode and the whole page back.
    s.signal(SIGSTOP);
    ASSERT_TRUE(s.wait_stopped());
    s.use_as_shell("\x1b[0m\x1b[H\x1b[2J\r\n[1]+  Stopped                 vantro\r\n$ fg\r\n");
    ASSERT_TRUE(s.wait_for_text("Stopped")) << s.dump();
    ASSERT_FALSE(s.raw_mode());
    s.signal(SIGCONT);
    ASSERT_TRUE(s.wait_until([&](PtySession& p) { return snapshot(p) == page; })) << s.dump();
    EXPECT_TRUE(s.raw_mode());
    // Keys come one by one again, as raw mode gives them.
    s.press({"Down"});
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return menu_bar_on(p, 9); })) << s.dump();
}

}  // namespace
}  // namespace vantro::e2e
