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

constexpr char usage_start[] = "Usage: vantro [DIR]\n";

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
        SCOPED_TRACE(c.args[0]);
        const RunResult run = run_with(c.args);
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(run.out.starts_with(c.out_start)) << run.out;
        EXPECT_EQ(run.err, "");
    }
    EXPECT_EQ(run_with({"--version"}).out, "vantro 1.3\n");
}

TEST(CommandLineE2e, AMistakeGivesOneLineAndTheUsageOnStandardErrorAndStatusTwo) {
    const std::string usage = run_with({"--help"}).out;
    const struct {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{"--colour"}, "unknown option '--colour'"},
        {{"-"}, "unknown option '-'"},
        {{"C:\\", "-x"}, "unknown option '-x'"},
        {{"--help=all"}, "unknown option '--help=all'"},
        {{"--report"}, "--report needs a file name (- for standard output)"},
        {{"--report="}, "--report needs a file name (- for standard output)"},
        {{"--report", "a", "--report", "b"}, "--report is given twice"},
        {{"--report", "-", "one", "two"}, "--report takes one directory at most"},
        {{"--details", "."}, "--details goes with --report"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const RunResult run = run_with(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "vantro: " + c.line + "\n" + usage);
    }
}

struct NamedTree : HostTree {
    NamedTree() { file("doc/guide.txt", "read me"); }
};

// "doc" names the folder below the working folder; "d", naming none, is drive D: as ever.
TEST(CommandLineE2e, APlainFolderNameIsThatFolderAndAnyOtherTextItsDosReading) {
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
        EXPECT_EQ(s.wait_exit(), 1);
    }
    {
        options.args = {"d"};
        PtySession s(options);
        ASSERT_TRUE(s.wait_for_text("Invalid drive and/or directory, or drive is empty.")) << s.dump();
        EXPECT_EQ(s.text_cp437(3, 14, 26), "Enter drive:\\dir(opt): D:\\");
    }
    // Two plain arguments, as ever: both ignored, the menu open.
    options.args = {"doc", "doc"};
    PtySession s(options);
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return menu_bar_on(p, 8); })) << s.dump();
    EXPECT_FALSE(s.screen_has("Enter drive:"));
}

}  // namespace
}  // namespace vantro::e2e
