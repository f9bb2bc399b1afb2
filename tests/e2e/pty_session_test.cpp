// The session's own reading of the terminal: what a program writes reaches the emulator as a
// terminal would show it, however the reads happen to cut it, and a wait looks at the screen only
// once the program has done with its drawing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "journey_support.h"
#include "tests/support/pty/pty_session.h"

namespace vantro::e2e {
namespace {

TEST(PtySession, AUtf8CharacterSplitBetweenTwoReadsShowsAsOneCell) {
    SessionOptions options;
    options.program = "/bin/sh";
    // The second half is written only after the session has read the first, so the two come in
    // separate reads; no echo, so the line the test sends does not come between them.
    options.args = {"-c", "stty -echo; printf 'AB\\342'; read x; printf '\\224\\200X'; read x"};
    PtySession s(options);
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return p.output().ends_with("AB\xe2"); })) << s.output();
    s.send("\r");
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return p.output().ends_with("X"); })) << s.output();
    EXPECT_EQ(s.row_utf8(1), "AB\u2500X" + std::string(76, ' '));
}

// What a wait asks for may show before the program is done: here the first word, while the shell
// is blocked on a FIFO (not its terminal), and again once a key is sent, which the shell (stopped
// meanwhile) has not read yet. The wait ends once the rest is there too.
TEST(PtySession, AWaitEndsOnceTheProgramWaitsForInputAndAllItWroteIsShown) {
    HostTree scratch;
    const std::string fifo = (scratch.out() / "go").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    SessionOptions options;
    options.program = "/bin/sh";
    options.args = {"-c", "stty -echo; printf first; read x < " + fifo + "; printf ' second'; read x; printf ' third'; read x"};
    PtySession s(options);
    ASSERT_TRUE(s.wait_mid_work_for_text("first")) << s.output();
    EXPECT_FALSE(s.settled());
    std::ofstream(fifo) << "go\n";
    ASSERT_TRUE(s.wait_for_text("first")) << s.output();
    EXPECT_EQ(s.text_cp437(1, 1, 13), "first second ");
    s.signal(SIGSTOP);
    ASSERT_TRUE(s.wait_stopped());
    s.send("\r");
    EXPECT_FALSE(s.settled());
    s.signal(SIGCONT);
    ASSERT_TRUE(s.wait_for_text("first")) << s.output();
    EXPECT_EQ(s.text_cp437(1, 1, 19), "first second third ");
}

}  // namespace
}  // namespace vantro::e2e
