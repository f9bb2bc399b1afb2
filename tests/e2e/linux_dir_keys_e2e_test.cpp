// Linux mode's directory list keys in a pseudo-terminal, as a user types them: the orders and
// their reverse with the selection kept, folder by folder down and up to the top, the figures
// switched, and the bell at a key the list does not use.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/journey_support.h"
#include "tests/support/pty/pty_session.h"

namespace vantro::e2e {
namespace {

using namespace std::chrono_literals;

// big/ holds 8,000 bytes with inner/, mid/ 2,000, small/ 10; the scanned folder one byte.
struct KeyTree {
    KeyTree() {
        tree.file("one", "x");
        tree.file("big/a", std::string(3000, 'x'));
        tree.file("big/inner/f", std::string(5000, 'x'));
        tree.file("mid/f", std::string(2000, 'x'));
        tree.file("small/f", std::string(10, 'x'));
    }
    std::string path(const std::string& relative = "") const { return tree.tree().string() + "/" + relative; }
    // The program in Linux mode on the tree, which it scans at once.
    SessionOptions linux_options() const {
        SessionOptions options = tree.options(path());
        options.args.insert(options.args.begin(), "-l");
        return options;
    }
    HostTree tree;
};

// The path (or name) a list row starts with, after the frame's side and a blank.
std::string row_path(PtySession& s, int row) {
    const std::string text = s.row_utf8(row).substr(std::string("\u2502 ").size());
    return text.substr(0, text.find(' '));
}

int highlighted_row(PtySession& s) {
    for (int row = 8; row <= 12; ++row)
        if (highlighted(s, 3, row, 4)) return row;
    return -1;
}

TEST(LinuxDirKeysE2e, TheOrdersTheFolderViewAndTheBellAsTyped) {
    const KeyTree keys;
    PtySession s(keys.linux_options());
    ASSERT_TRUE(s.wait_for_text("ENTER: Files", 20s)) << s.dump();
    ASSERT_TRUE(s.screen_has("by path")) << s.dump();

    // Down to big/, then by total reversed: smallest first, the selection still on big/.
    s.press({"Down", "s"});
    ASSERT_TRUE(s.wait_for_text("by total, largest first", 10s)) << s.dump();
    s.press({"s"});
    ASSERT_TRUE(s.wait_for_text("by total, smallest first", 10s)) << s.dump();
    EXPECT_EQ(row_path(s, 8), keys.path("small/")) << s.dump();
    EXPECT_EQ(row_path(s, 11), keys.path("big/")) << s.dump();
    EXPECT_EQ(highlighted_row(s), 11) << s.dump();

    // Folder by folder: the scanned folder's subfolders, largest first; into big/, back up.
    s.press({"t"});
    ASSERT_TRUE(s.wait_for_text("(files in this folder)", 10s)) << s.dump();
    EXPECT_EQ(row_path(s, 8), "big") << s.dump();
    EXPECT_TRUE(s.screen_has("Files: 5  Total: 10,011")) << s.dump();
    s.press({"Right"});
    ASSERT_TRUE(s.wait_for_text(keys.path("big/") + "  Files: 2  Total: 8,000", 10s)) << s.dump();
    EXPECT_EQ(row_path(s, 8), "inner") << s.dump();
    s.press({"BSpace"});
    ASSERT_TRUE(s.wait_for_text("Files: 5  Total: 10,011", 10s)) << s.dump();
    EXPECT_EQ(highlighted_row(s), 8) << s.dump();

    // Up from the scanned folder, and a key no list uses: the bell each time.
    const int bells = s.bells();
    s.press({"Left"});
    ASSERT_TRUE(s.wait_until([&](PtySession& p) { return p.bells() > bells; })) << s.dump();
    wait_out_the_bell_interval(s);
    s.press({"x"});
    ASSERT_TRUE(s.wait_until([&](PtySession& p) { return p.bells() > bells + 1; })) << s.dump();

    // The figures: disk usage, said in the frame's edge.
    s.press({"a"});
    ASSERT_TRUE(s.wait_for_text("disk usage", 10s)) << s.dump();
    s.press({"t"});
    ASSERT_TRUE(s.wait_for_text("Dir Name", 10s)) << s.dump();
    s.press({"Esc"});
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return !p.screen_has("Dir Name"); })) << s.dump();
    EXPECT_FALSE(s.screen_has("disk usage")) << "the frame's edge whole again";
}

TEST(LinuxDirKeysE2e, ReadAgainTakesInFoldersAndFilesAddedAndRemoved) {
    const KeyTree keys;
    PtySession s(keys.linux_options());
    ASSERT_TRUE(s.wait_for_text("Dirs: 5  Files: 5  Bytes: 10,011.", 20s)) << s.dump();

    // A folder and a file more, a folder less; the scanned folder read again.
    keys.tree.file("extra/f", std::string(100, 'x'));
    std::filesystem::remove_all(keys.tree.tree() / "mid");
    s.press({"r"});
    ASSERT_TRUE(s.wait_for_text("Dirs: 5  Files: 5  Bytes: 8,111.", 20s)) << s.dump();
    EXPECT_TRUE(s.screen_has(keys.path("extra/"))) << s.dump();
    EXPECT_FALSE(s.screen_has(keys.path("mid/"))) << s.dump();
}

}  // namespace
}  // namespace vantro::e2e
