// The session's own reading of the terminal: what a program writes reaches the emulator as a
// terminal would show it, however the reads happen to cut it.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace vantro::e2e
