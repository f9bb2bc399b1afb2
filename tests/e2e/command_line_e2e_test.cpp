// The command line as a new user meets it: the options answered without a terminal, mistakes
// refused with the usage, and a folder's plain name scanned as that folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "journey_support.h"
#include "tests/support/pty/program_run.h"
#include "tests/support/pty/pty_session.h"

namespace vantro::e2e {
namespace {

// Two ways of running the program meet here: run_program gives back the exit status and both
// output streams, and PtySession shows the screen to read and takes key presses. The tests share
// no state; those that scan build their own tree and make it the working folder, so that relative
// names resolve inside it. A session's screen fills while the test runs, so a test first waits for
// a text or the menu bar and only then compares cells.
constexpr char usage_start[] = "Usage: vantro [--jobs N] [DIR]\n";

// Sets nothing but the arguments, so it suits cases whose answer does not hang on a folder's
// contents. The tests that scan fill in RunOptions themselves because they need working_dir.
RunResult run_with(const std::vector<std::string>& args) {
    RunOptions options;
    options.args = args;
    return run_program(options);
}

TEST(CommandLineE2e, HelpAndVersionNeedNoTerminal) {
    const struct {
        std::vector<std::string> args;
        std::string out_start;
    } cases[] = {
        {{"--help"}, usage_start},
        {{"-h"}, usage_start},
        {{"C:\\", "--help", "--report", "x"}, usage_start},  // help wins, whatever else is given
        {{"--version"}, "vantro 1.3\n"},
    };
    for (const auto& c : cases) {
        // Reads the first argument, so each case must have at least one.
        SCOPED_TRACE(c.args[0]);
        const RunResult run = run_with(c.args);
        EXPECT_EQ(run.status, 0);
        // Only the beginning is compared, which leaves the text after the usage line free to
        // change.
        EXPECT_TRUE(run.out.starts_with(c.out_start)) << run.out;
        EXPECT_EQ(run.err, "");
    }
    // The prefix check above would let more text follow the version line; this one compares the
    // whole output.
    EXPECT_EQ(run_with({"--version"}).out, "vantro 1.3\n");
}

// As GNU tools answer one: the line that says what is wrong, and where to read more.
TEST(CommandLineE2e, AMistakeGivesOneLineAndTheHintOnStandardErrorAndStatusTwo) {
    const std::string hint = "Try 'vantro --help' for more information.\n";
    // Some rows settle which mistake is named. In "--details -- --report -" the two dashes make
    // --report a plain argument, so --details stands without it; in "--jobs -2 ." the -2 is taken
    // as the value and refused as out of range, not as an unknown option. The last row's control
    // bytes must come back as visible text, \e and \x07.
    const struct {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{"--colour"}, "unknown option '--colour'"},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-V"}, "unknown option '-V'"},
        {{"-"}, "unknown option '-'"},
        {{"C:\\", "-x"}, "unknown option '-x'"},
        {{"--help=all"}, "unknown option '--help=all'"},
        {{"--report"}, "--report needs a file name (- for standard output)"},
        {{"--report="}, "--report needs a file name (- for standard output)"},
        {{"--report", "a", "--report", "b"}, "--report is given twice"},
        {{"--report", "-", "one", "two"}, "--report takes one directory at most"},
        {{"--jobs"}, "--jobs needs a number of threads from 1 to 1024"},
        {{"--jobs", "0"}, "--jobs needs a number of threads from 1 to 1024, not '0'"},
        {{"--jobs=1025"}, "--jobs needs a number of threads from 1 to 1024, not '1025'"},
        {{"--jobs", "-2", "."}, "--jobs needs a number of threads from 1 to 1024, not '-2'"},
        {{"--jobs=4x"}, "--jobs needs a number of threads from 1 to 1024, not '4x'"},
        {{"--details", "."}, "--details goes with --report"},
        {{"--details", "--", "--report", "-"}, "--details goes with --report"},
        {{"--disk-usage", "-l", "."}, "--disk-usage goes with --report"},
        // DOS gives no file's allocated blocks.
        {{"--report", "-", "--disk-usage", "."}, "--disk-usage needs Linux mode (-l)"},
        {{"--report", "-", "--format", "json", "."}, "--format json needs Linux mode (-l)"},
        {{"--format", "tsv", "."}, "--format goes with --report"},
        {{"--report", "-", "--format=csv", "."}, "--format takes report, tsv or json, not 'csv'"},
        {{"--report", "-", "--format"}, "--format takes report, tsv or json"},
        {{"-l", "--report", "-", "--format", "tsv", "--format=json", "."}, "--format is given twice"},
        // An option where FILE belongs, not a file to be made under its name.
        {{"--report", "--details", "."}, "--report needs a file name, not '--details' (write ./--details for a file of that name)"},
        {{"--report=-x"}, "--report needs a file name, not '-x' (write ./-x for a file of that name)"},
        {{"--report", "--", "."}, "--report needs a file name, not '--' (write ./-- for a file of that name)"},
        {{"--\x1b]0;t\x07"}, "unknown option '--\\e]0;t\\x07'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const RunResult run = run_with(c.args);
        EXPECT_EQ(run.status, 2);
        // Holds for the rows with "--report -" too: a refused command writes no part of a report
        // to standard output.
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "vantro: " + c.line + "\n" + hint);
    }
}

// "read me" is 7 characters, the byte total the summary is checked for.
struct NamedTree : HostTree {
    NamedTree() { file("doc/guide.txt", "read me"); }
};

// "doc" names the folder below the working folder; "d", naming none, is drive D: as ever.
TEST(CommandLineE2e, APlainFolderNameIsThatFolderAndAnyOtherTextItsDosReading) {
    // One tree and one options object serve all three sessions, with only args changed in between.
    // The braces end a session before the next one starts.
    NamedTree tree;
    SessionOptions options;
    options.working_dir = tree.tree().string();
    options.args = {"doc"};
    {
        PtySession s(options);
        ASSERT_TRUE(s.wait_for_text("Dir Name")) << s.dump();
        const std::string summary = summary_text(tree.dos("DOC"), 1, 1, 7);
        EXPECT_EQ(s.text_cp437(4, 4, static_cast<int>(summary.size())), summary);
        s.press({"Esc", "q"});
        // After a scan on the screen, leaving through the menu gives status 1, where a finished
        // --report run gives 0.
        EXPECT_EQ(s.wait_exit(), 1);
    }
    {
        // The tree holds no "d", so the text falls through to the drive reading, and the prompt
        // comes back already filled with D:\.
        options.args = {"d"};
        PtySession s(options);
        ASSERT_TRUE(s.wait_for_text("Invalid drive and/or directory, or drive is empty.")) << s.dump();
        EXPECT_EQ(s.text_cp437(3, 14, 26), "Enter drive:\\dir(opt): D:\\");
    }
    // Two plain arguments, as ever: both ignored, the menu open.
    options.args = {"doc", "doc"};
    PtySession s(options);
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return menu_bar_on(p, 8); })) << s.dump();
    // Means something only after the wait for the menu: on a screen not yet drawn the prompt would
    // be missing as well.
    EXPECT_FALSE(s.screen_has("Enter drive:"));
}

// After "--" nothing is an option: a folder whose name begins with a dash is scanned, on the
// screen and by --report alike.
TEST(CommandLineE2e, TwoDashesEndTheOptions) {
    HostTree tree;
    tree.file("-odd/a.txt", "abc");
    SessionOptions options;
    options.working_dir = tree.tree().string();
    options.args = {"--", "-odd"};
    {
        PtySession s(options);
        ASSERT_TRUE(s.wait_for_text("Dir Name")) << s.dump();
        const std::string summary = summary_text(tree.dos("-ODD"), 1, 1, 3);
        EXPECT_EQ(s.text_cp437(4, 4, static_cast<int>(summary.size())), summary);
        s.press({"Esc", "q"});
        EXPECT_EQ(s.wait_exit(), 1);
    }
    RunOptions report;
    report.working_dir = tree.tree().string();
    // --report and its "-" (standard output) have to come before the two dashes; behind them they
    // would be plain arguments.
    report.args = {"--report", "-", "--", "-odd"};
    const RunResult run = run_program(report);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("     " + tree.dos("-ODD") + "  Dirs: 1  Files: 1  Bytes: 3.")) << run.out;
    EXPECT_EQ(run.err, "");
}

// Any number of threads, in either mode and on the screen too, gives the scan of one thread.
TEST(CommandLineE2e, EveryNumberOfThreadsGivesTheSameScan) {
    // Five folders, counting the root, one, one/two, one/two/three and four, with one file of 3
    // bytes in each: hence 5, 5 and 15 in the summary at the end.
    HostTree tree;
    for (const char* file : {"a.txt", "one/b.txt", "one/two/c.txt", "one/two/three/d.txt", "four/e.txt"})
        tree.file(file, "abc");
    // Takes its arguments by value, so adding the common tail leaves the caller's list as it was.
    const auto report = [&tree](std::vector<std::string> args) {
        RunOptions options;
        options.working_dir = tree.tree().string();
        args.insert(args.end(), {"--report", "-", "--details", "."});
        options.args = args;
        return run_program(options);
    };
    for (const std::vector<std::string>& mode : {std::vector<std::string>{}, std::vector<std::string>{"-l"}}) {
        // The yardstick is a run without --jobs, taken anew for each mode. It must succeed, or the
        // comparisons below would prove nothing.
        const RunResult alone = report(mode);
        ASSERT_EQ(alone.status, 0) << alone.err;
        // Covers both spellings of the option and both ends of the accepted range, 1 and 1024; the
        // latter is far more threads than there are folders.
        for (const std::vector<std::string>& jobs : {std::vector<std::string>{"--jobs", "1"},
                                                     std::vector<std::string>{"--jobs=2"},
                                                     std::vector<std::string>{"--jobs", "1024"}}) {
            std::vector<std::string> args = mode;
            args.insert(args.end(), jobs.begin(), jobs.end());
            SCOPED_TRACE(testing::PrintToString(args));
            const RunResult run = report(args);
            EXPECT_EQ(run.status, 0) << run.err;
            // Whole outputs are compared, so the order of the rows must match as well as the
            // totals.
            EXPECT_EQ(run.out, alone.out);
            EXPECT_EQ(run.err, "");
        }
    }
    SessionOptions options;
    options.working_dir = tree.tree().string();
    options.args = {"--jobs", "3", "."};
    PtySession s(options);
    ASSERT_TRUE(s.wait_for_text("Dir Name")) << s.dump();
    const std::string summary = summary_text(tree.dos(""), 5, 5, 15);
    EXPECT_EQ(s.text_cp437(4, 4, static_cast<int>(summary.size())), summary);
}

}  // namespace
}  // namespace vantro::e2e
