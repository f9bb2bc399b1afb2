// Linux mode's finding in a pseudo-terminal, as a user types it: in the viewer forward, again,
// round the ends, back, not found, and a long search stopped with Esc, with the place in the
// bottom edge; in each list by `/`, again with an empty answer. DOS mode's viewer and list take
// none of these keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/journey_support.h"
#include "tests/support/pty/pty_session.h"

namespace vantro::e2e {
namespace {

using namespace std::chrono_literals;

SessionOptions linux_options(const HostTree& tree) {
    SessionOptions options = tree.options(tree.tree().string());
    options.args.insert(options.args.begin(), "-l");
    return options;
}

// From the directory list on its first row (the scanned folder), into its file list and the
// viewer of its first file.
void open_viewer(PtySession& s) {
    ASSERT_TRUE(s.wait_for_text("ENTER: Files", 20s)) << s.dump();
    s.press({"Enter"});
    ASSERT_TRUE(s.wait_for_text("ENTER: View File", 10s)) << s.dump();
    s.press({"Enter"});
    ASSERT_TRUE(s.wait_for_text("/: Find", 10s)) << s.dump();
}

TEST(LinuxFindE2e, TheViewerFindsForwardAgainRoundTheEndsBackAndSaysWhatItCannotFind) {
    const HostTree tree;
    std::string text;
    for (int i = 1; i <= 3000; ++i)
        text += "entry " + std::to_string(i) + (i == 1000 ? " a Needle" : i == 2000 ? " needle" : "") + "\n";
    tree.file("log.txt", text);
    PtySession s(linux_options(tree));
    open_viewer(s);
    EXPECT_TRUE(s.screen_has(" line 1, ")) << s.dump();

    s.send("/needle\r");
    ASSERT_TRUE(s.wait_for_text(" line 1,000", 10s)) << s.dump();
    EXPECT_EQ(s.row_utf8(3).rfind("│entry 1000 a Needle ", 0), 0u) << s.dump();
    EXPECT_TRUE(highlighted(s, 15, 3, 6)) << s.dump();
    EXPECT_TRUE(plain(s, 2, 3, 13)) << s.dump();
    s.send("n");
    ASSERT_TRUE(s.wait_for_text(" line 2,000", 10s)) << s.dump();
    s.send("n");
    ASSERT_TRUE(s.wait_for_text("went on from the top", 10s)) << s.dump();
    EXPECT_TRUE(s.screen_has("│entry 1000 a Needle")) << s.dump();
    s.send("N");
    ASSERT_TRUE(s.wait_for_text("went on from the end", 10s)) << s.dump();
    EXPECT_TRUE(s.screen_has("│entry 2000 needle")) << s.dump();
    s.send("?Needle\r");
    ASSERT_TRUE(s.wait_for_text(" line 1,000", 10s)) << s.dump();
    s.send("/absent\r");
    ASSERT_TRUE(s.wait_for_text("Not found: absent", 10s)) << s.dump();
    EXPECT_TRUE(s.screen_has("│entry 1000 a Needle")) << s.dump();
    // The count once End has read it all.
    s.press({"End"});
    ASSERT_TRUE(s.wait_for_text(" line 2,980 of 3,000, 100% ", 10s)) << s.dump();
}

TEST(LinuxFindE2e, EscStopsASearchThroughAHugeFile) {
    const HostTree tree;
    tree.file("huge.bin", "");
    // A sparse file reads as zeros at the page cache's pace: far longer than the Esc takes.
    std::filesystem::resize_file(tree.tree() / "huge.bin", std::uintmax_t{64} << 30);
    PtySession s(linux_options(tree));
    open_viewer(s);
    s.send("/absent\r");
    ASSERT_TRUE(s.wait_mid_work_for_text(" Searching ", 20s)) << s.dump();
    s.press({"Esc"});
    ASSERT_TRUE(s.wait_for_text(" Search stopped ", 20s)) << s.dump();
    // The viewer is still there, on its first line; its own Esc leaves it.
    s.press({"Home"});
    ASSERT_TRUE(s.wait_for_text(" line 1, 0% ", 10s)) << s.dump();
    s.press({"Esc"});
    ASSERT_TRUE(s.wait_for_text("ENTER: View File", 10s)) << s.dump();
}

TEST(LinuxFindE2e, SlashFindsARowInEachListAndAgainWithAnEmptyAnswer) {
    const HostTree tree;
    tree.file("alpha/one.txt", "1");
    tree.file("beta/two.log", "22");
    tree.file("beta/three.txt", "333");
    tree.file("gamma/four.txt", "4444");
    PtySession s(linux_options(tree));
    ASSERT_TRUE(s.wait_for_text("ENTER: Files", 20s)) << s.dump();
    EXPECT_TRUE(s.screen_has(" row 1 of 4 ")) << s.dump();

    // Every folder by its path. The texts hold whole components between slashes, so that the
    // tree's random folder name above them can never hold one too.
    s.send("//beta/\r");
    ASSERT_TRUE(s.wait_for_text(" row 3 of 4 ", 10s)) << s.dump();
    EXPECT_TRUE(highlighted(s, 3, 10, 10)) << s.dump();
    s.send("/\r");
    ASSERT_TRUE(s.wait_for_text(" row 3 of 4 ", 10s)) << s.dump();  // the only one: itself again

    // Folder by folder, by name; the files of beta/ by theirs.
    s.send("t");
    ASSERT_TRUE(s.wait_for_text("(files in this folder)", 10s)) << s.dump();
    s.send("/amm\r");
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return p.screen_has(" row ") && !p.screen_has(" row 1 of "); })) << s.dump();
    s.send("t");
    ASSERT_TRUE(s.wait_for_text("ENTER: Files", 10s)) << s.dump();
    s.send("//beta/\r");
    ASSERT_TRUE(s.wait_for_text(" row 3 of 4 ", 10s)) << s.dump();
    s.press({"Enter"});
    ASSERT_TRUE(s.wait_for_text("ENTER: View File", 10s)) << s.dump();
    ASSERT_TRUE(s.screen_has(" row 1 of 2 ")) << s.dump();
    s.send("/t\r");
    ASSERT_TRUE(s.wait_for_text(" row 2 of 2 ", 10s)) << s.dump();
    s.send("/\r");
    ASSERT_TRUE(s.wait_for_text(" row 1 of 2 ", 10s)) << s.dump();
    s.send("/zzz\r");
    ASSERT_TRUE(s.wait_for_text(" Not found ", 10s)) << s.dump();
}

TEST(LinuxFindE2e, DosModesViewerAndListTakeNoneOfTheKeys) {
    const HostTree tree;
    tree.file("notes.txt", "one\ntwo\nthree\n");
    PtySession s(tree.options(tree.tree().string()));
    ASSERT_TRUE(s.wait_for_text("ENTER: View File List", 20s)) << s.dump();
    const auto unchanged_by_the_keys = [&s] {
        const std::string before = snapshot(s);
        s.send("/?nN");
        s.press({"Down"});
        if (!s.settle()) return false;
        s.press({"Up"});
        return s.settle() && snapshot(s) == before && !s.screen_has("Find");
    };
    EXPECT_TRUE(unchanged_by_the_keys()) << s.dump();
    s.press({"Enter"});
    ASSERT_TRUE(s.wait_for_text("ENTER: View File", 10s)) << s.dump();
    s.press({"Enter"});
    ASSERT_TRUE(s.wait_for_text("ESC: Quit  F1: Help", 10s)) << s.dump();
    EXPECT_TRUE(unchanged_by_the_keys()) << s.dump();
    EXPECT_FALSE(s.screen_has(" line ")) << s.dump();
}

}  // namespace
}  // namespace vantro::e2e
