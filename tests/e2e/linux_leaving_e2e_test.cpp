// Leaving in a real terminal: q goes back one screen at a time in Linux mode as Esc does and quits
// at the menu; Ctrl-C ends it from any screen with status 130, the terminal as it was found (DOS
// mode's screens refuse Ctrl-C: see start_quit_e2e_test.cpp). And the prompt's shell keys as the terminal sends them, and what is
// typed ahead of a refusal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/journey_support.h"
#include "tests/support/pty/pty_session.h"

namespace vantro::e2e {
namespace {

using namespace std::chrono_literals;

struct LeavingTree {
    LeavingTree() {
        tree.file("notes.txt", "first line\nsecond line\n");
        tree.folder("sub");
    }
    // The program on the tree, which it scans at once (Linux mode with `linux_mode`).
    SessionOptions options(bool linux_mode) const {
        SessionOptions options = tree.options(tree.tree().string());
        if (linux_mode) options.args.insert(options.args.begin(), "-l");
        return options;
    }
    HostTree tree;
};

// What each screen shows once it is up, in Linux mode.
constexpr const char* dir_list = "ENTER: Files";
constexpr const char* file_list = "ENTER: View File";
constexpr const char* viewer = "first line";
constexpr const char* dos_dir_list = "ENTER: View File List";

bool shows_menu(PtySession& s) { return s.screen_has("Quit Program") && !s.screen_has(dir_list); }

TEST(LinuxLeavingE2e, QGoesBackOneScreenAtATimeAndQuitsAtTheMenu) {
    const LeavingTree t;
    PtySession s(t.options(true));
    ASSERT_TRUE(s.wait_for_text(dir_list, 20s)) << s.dump();
    s.press({"Enter"});
    ASSERT_TRUE(s.wait_for_text(file_list)) << s.dump();
    s.press({"Enter"});
    ASSERT_TRUE(s.wait_for_text(viewer)) << s.dump();
    s.press({"q"});
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return p.screen_has(file_list) && !p.screen_has(viewer); }))
        << s.dump();
    s.press({"Q"});
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return p.screen_has(dir_list) && !p.screen_has(file_list); }))
        << s.dump();
    // The folder view is the directory list's too.
    s.press({"t"});
    ASSERT_TRUE(s.wait_for_text("(files in this folder)")) << s.dump();
    const int bells = s.bells();
    s.press({"q"});
    ASSERT_TRUE(s.wait_until(shows_menu)) << s.dump();
    s.press({"q"});
    const auto status = s.wait_exit();
    ASSERT_TRUE(status.has_value()) << s.dump();
    EXPECT_EQ(*status, 1);
    EXPECT_EQ(s.bells(), bells);
    EXPECT_TRUE(s.settings_restored());
}

TEST(LeavingE2e, InDosModeQInTheListsChangesNothing) {
    const LeavingTree t;
    PtySession s(t.options(false));
    ASSERT_TRUE(s.wait_for_text(dos_dir_list, 20s)) << s.dump();
    const std::string before = snapshot(s);
    const int bells = s.bells();
    s.press({"q"});
    ASSERT_TRUE(s.settle()) << s.dump();
    EXPECT_EQ(snapshot(s), before);
    EXPECT_EQ(s.bells(), bells);
    s.press({"Enter"});
    ASSERT_TRUE(s.wait_for_text("NOTES   .TXT")) << s.dump();
    s.press({"q", "Esc"});
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return !p.screen_has("NOTES   .TXT"); })) << s.dump();
    EXPECT_TRUE(s.screen_has(dos_dir_list)) << s.dump();
}

TEST(LeavingE2e, CtrlCEndsTheProgramFromEveryScreenAndPutsTheTerminalBack) {
    struct Case {
        const char* screen;
        std::vector<std::string> keys;  // from the directory list the scan ends in
        const char* shown;              // once the screen is up
    };
    const Case cases[] = {
        {"the directory list", {}, dir_list},
        {"the folder view", {"t"}, "(files in this folder)"},
        {"the file list", {"Enter"}, file_list},
        {"the viewer", {"Enter", "Enter"}, viewer},
        {"the viewer's help", {"Enter", "Enter", "F1"}, "Home"},
        {"the main menu", {"Esc"}, "Quit Program"},
        {"the scan prompt", {"Esc", "g"}, "Enter directory:"},
        {"the help page", {"Esc", "h"}, "Press any key"},
        {"the report's question", {"Esc", "s"}, "(Y/N)"},
        {"the report's name", {"Esc", "s", "n"}, "ESC: Cancel"},
    };
    const LeavingTree t;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        PtySession s(t.options(true));
        ASSERT_TRUE(s.wait_for_text(dir_list, 20s)) << s.dump();
        for (const std::string& key : c.keys) s.press({key});
        ASSERT_TRUE(s.wait_for_text(c.shown)) << s.dump();
        s.press({"C-c"});
        const auto status = s.wait_exit();
        ASSERT_TRUE(status.has_value()) << s.dump();
        EXPECT_EQ(*status, 130);
        EXPECT_TRUE(s.settings_restored());
        const CursorState cursor = s.cursor();
        EXPECT_TRUE(cursor.visible);
        EXPECT_EQ(cursor.column, 1);
        EXPECT_EQ(cursor.row, 25);
        EXPECT_EQ(s.background(1, 25), -1);
        EXPECT_TRUE(s.autowrap_on());
    }
}

// The bytes a terminal sends for the shell's editing keys reach the field: Ctrl-U, Ctrl-W, Tab.
TEST(LinuxLeavingE2e, ThePromptTakesTheShellKeysAsTheTerminalSendsThem) {
    const LeavingTree t;
    PtySession s(t.options(true));
    ASSERT_TRUE(s.wait_for_text(dir_list, 20s)) << s.dump();
    s.press({"Esc", "g"});
    const std::string scanned = t.tree.tree().string() + "/";
    ASSERT_TRUE(s.wait_for_text("Enter directory:       " + scanned)) << s.dump();
    s.send("\x17");  // Ctrl-W: one folder back
    const std::string parent = scanned.substr(0, scanned.rfind('/', scanned.size() - 2) + 1);
    ASSERT_TRUE(s.wait_until([&](PtySession& p) {
        return p.row_utf8(14).find(parent + "  ") != std::string::npos;
    })) << s.dump();
    s.send("tr\t");  // Tab: tree/ is the only folder there that begins so
    ASSERT_TRUE(s.wait_for_text(parent + "tree/")) << s.dump();
    s.send("\x15su\t");  // Ctrl-U, then a relative path
    ASSERT_TRUE(s.wait_for_text("Enter directory:       su")) << s.dump();
    s.press({"Esc"});
    ASSERT_TRUE(s.wait_until(shows_menu)) << s.dump();
}

// Keys typed on after an answer that is refused were meant for the field: they do not close the
// message, and none reaches the menu as a hot key.
TEST(LinuxLeavingE2e, KeysTypedAheadOfARefusalNeitherCloseItNorReachTheMenu) {
    const LeavingTree t;
    PtySession s(t.options(true));
    ASSERT_TRUE(s.wait_for_text(dir_list, 20s)) << s.dump();
    s.press({"Esc", "g"});
    ASSERT_TRUE(s.wait_for_text("Enter directory:")) << s.dump();
    s.send("/no/such\rsv");
    ASSERT_TRUE(s.wait_for_text("No such directory, or it cannot be read.")) << s.dump();
    ASSERT_TRUE(s.settle()) << s.dump();
    EXPECT_TRUE(s.screen_has("No such directory, or it cannot be read.")) << s.dump();
    s.press({"x"});
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return !p.screen_has("No such directory"); })) << s.dump();
    EXPECT_TRUE(shows_menu(s)) << s.dump();
    EXPECT_FALSE(s.screen_has("(Y/N)")) << s.dump();
}

}  // namespace
}  // namespace vantro::e2e
