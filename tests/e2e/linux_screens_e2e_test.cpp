// Linux mode (-l) in a real terminal: folders and files whose names hold UTF-8, wide characters,
// escapes, newlines and stray bytes, browsed down to a file with control bytes in it. Every name
// shows escaped or as the host has it, and nothing reaches the terminal raw: the program's output
// holds no control byte but those of the sequences the screen diff sends. And a parallel scan that
// a storm of resizes interrupts all along counts every folder.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <string_view>

#include "journey_support.h"
#include "tests/support/pty/program_run.h"
#include "tests/support/pty/pty_session.h"

namespace vantro::e2e {
namespace {

// Names a host may hold that the terminal must never be given as they are.
struct LinuxTree : HostTree {
    LinuxTree() {
        folder("a\x1b[31mb");
        folder("bad\xff");
        file("caf\xc3\xa9/notes.txt", notes());
        file("caf\xc3\xa9/\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.txt", "x");
        file("caf\xc3\xa9/new\nline.txt", "yy");
        folder("line\nbreak");
        folder("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e");
    }
    static std::string notes() { return "ligne\tune\nR\xc3\xa9sum\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac\n\x01\x1b[2J\x7f\n"; }
    std::string path(const std::string& relative = "") const { return tree().string() + "/" + relative; }
};

// The first byte of `output` that is neither printable UTF-8 nor part of an escape sequence of
// the kinds the screen diff sends (CSI ... final, ESC D, ESC M), with its offset; npos for none.
std::size_t first_raw_byte(std::string_view output) {
    for (std::size_t i = 0; i < output.size();) {
        const auto b = static_cast<unsigned char>(output[i]);
        if (b == 0x1b) {
            if (i + 1 < output.size() && (output[i + 1] == 'D' || output[i + 1] == 'M')) {
                i += 2;
                continue;
            }
            if (i + 1 >= output.size() || output[i + 1] != '[') return i;
            std::size_t j = i + 2;
            while (j < output.size() && static_cast<unsigned char>(output[j]) >= 0x20 &&
                   static_cast<unsigned char>(output[j]) < 0x40)
                ++j;
            if (j >= output.size() || output[j] < 0x40 || output[j] > 0x7e) return i;
            i = j + 1;
            continue;
        }
        if (b < 0x20 || b == 0x7f) {
            if (b == '\a') {  // a refused key's bell
                ++i;
                continue;
            }
            return i;
        }
        if (b < 0x80) {
            ++i;
            continue;
        }
        // UTF-8: a whole sequence, and no C1 control.
        const std::size_t length = b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : b >= 0xc2 ? 2 : 0;
        if (length == 0 || i + length > output.size()) return i;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(output[i + k]) & 0xc0) != 0x80) return i;
        if (b == 0xc2 && static_cast<unsigned char>(output[i + 1]) < 0xa0) return i;
        i += length;
    }
    return std::string_view::npos;
}

TEST(LinuxScreens, NamesAndTextShowEscapedOrAsTheyAreAndNothingReachesTheTerminalRaw) {
    LinuxTree tree;
    SessionOptions options = tree.options(tree.tree().string());
    options.args.insert(options.args.begin(), "-l");
    PtySession s(options);
    ASSERT_TRUE(s.wait_for_text("ENTER: Files", 20s)) << s.dump();

    // The directory list: the host's paths, in byte order, escaped where they must be.
    const std::string rows[] = {
        tree.path(), tree.path("a\\x1b[31mb/"), tree.path("bad\\xff/"), tree.path("caf\xc3\xa9/"),
        tree.path("line\\x0abreak/"), tree.path("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e/"),
    };
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s.row_utf8(8 + i).substr(3, 1 + rows[i].size()), " " + rows[i]) << s.dump();
    EXPECT_TRUE(s.screen_has("Dirs: 6  Files: 3  Bytes: " + std::to_string(LinuxTree::notes().size() + 3) + "."))
        << s.dump();
    EXPECT_TRUE(highlighted(s, 3, 8, static_cast<int>(rows[0].size())));

    // Its files, with the date as Linux mode writes it, then the file's text.
    s.press({"Down", "Down", "Down", "Enter"});
    ASSERT_TRUE(s.wait_for_text("notes.txt", 10s)) << s.dump();
    EXPECT_TRUE(s.screen_has("new\\x0aline.txt")) << s.dump();
    EXPECT_TRUE(s.screen_has("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.txt")) << s.dump();
    EXPECT_TRUE(s.screen_has("2001-11-30 00:15")) << s.dump();
    s.press({"Down", "Enter"});
    ASSERT_TRUE(s.wait_for_text("ligne   une", 10s)) << s.dump();
    const std::string second = "R\xc3\xa9sum\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac   ";
    const std::string third = "\u2401\u241b[2J\u2421   ";
    EXPECT_EQ(s.row_utf8(4).substr(3, second.size()), second);
    EXPECT_EQ(s.row_utf8(5).substr(3, third.size()), third);
    EXPECT_TRUE(s.screen_has(tree.path("caf\xc3\xa9/notes.txt"))) << s.dump();

    // Back to the menu, one level at a time.
    s.press({"Esc"});
    ASSERT_TRUE(s.wait_for_text("ENTER: View File", 10s)) << s.dump();
    s.press({"Esc"});
    s.press({"Esc"});
    ASSERT_TRUE(s.wait_for_text("Get New Directory", 10s)) << s.dump();

    // A folder typed at the prompt as UTF-8, after the path the field holds.
    s.press({"g"});
    ASSERT_TRUE(s.wait_for_text("Enter directory:", 10s)) << s.dump();
    s.press({"End"});
    s.send("caf\xc3\xa9");
    ASSERT_TRUE(s.wait_for_text(tree.path("caf\xc3\xa9"), 10s)) << s.dump();
    s.press({"Enter"});
    ASSERT_TRUE(s.wait_for_text(' ' + tree.path("caf\xc3\xa9/") + "  Dirs: 1  Files: 3  Bytes: ", 20s)) << s.dump();
    const std::size_t raw = first_raw_byte(s.output());
    EXPECT_EQ(raw, std::string_view::npos) << "at " << raw << ": " << s.output().substr(raw == std::string::npos ? 0 : raw, 40);
}

// Resizes announced hundreds of times a second all through a scan read by many threads, with
// fewer descriptors than the tree is deep: every folder counted, none taken for unreadable, and
// nothing amiss with the threads as they end.
TEST(LinuxScreens, AStormOfResizesDuringAParallelScanLosesNoFolder) {
    HostTree tree;
    std::string chain = "deep";
    for (int depth = 0; depth < 200; ++depth) chain += "/d";
    tree.file(chain + "/f", "end");
    for (int a = 0; a < 40; ++a)
        for (int b = 0; b < 250; ++b) tree.folder("wide " + std::to_string(a) + "/" + std::to_string(b));
    for (int i = 0; i < 40; ++i) tree.file("files/" + std::to_string(i), std::string(static_cast<std::size_t>(i), 'x'));
    RunOptions report;
    report.args = {"-l", "--jobs", "1", "--report", "-", tree.tree().string()};
    const RunResult alone = run_program(report);
    ASSERT_EQ(alone.status, 0) << alone.err;
    const std::string first_line = alone.out.substr(0, alone.out.find('\n'));
    const std::string totals = first_line.substr(first_line.find("Dirs: "));
    ASSERT_EQ(totals, "Dirs: 10,243  Files: 41  Bytes: 783.");

    SessionOptions options = tree.options(tree.tree().string());
    options.args.insert(options.args.begin(), {"-l", "--jobs", "16"});
    options.open_files_limit = 128;
    PtySession s(options);
    const auto summary_shown = [](PtySession& p) { return p.screen_has("Dirs: "); };
    bool shown = false;
    for (int storm = 0; !shown && storm < 30000; ++storm) {
        for (int burst = 0; burst < 4; ++burst) s.signal(SIGWINCH);
        shown = s.wait_mid_work_until(summary_shown, 1ms);
    }
    ASSERT_TRUE(shown) << s.dump();
    ASSERT_TRUE(s.wait_for_text(totals)) << s.dump();
    s.press({"Esc"});
    s.press({"q"});
    EXPECT_EQ(s.wait_exit(), 1) << s.dump();
}

}  // namespace
}  // namespace vantro::e2e
