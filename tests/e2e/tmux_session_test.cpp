// The tmux session's waits look at the pane only once the command has done with its drawing and
// tmux has taken all of it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "journey_support.h"
#include "tests/support/pty/tmux_session.h"

namespace vantro::e2e {
namespace {

// The pane's last three rows, the cursor's (blank) the last of them.
std::string last_rows(const std::vector<std::string>& rows) {
    std::string text;
    for (std::size_t row = rows.size() < 3 ? 0 : rows.size() - 3; row < rows.size(); ++row) text += rows[row] + "|";
    return text;
}

// Many lines once a FIFO is written (the shell blocked on it meanwhile, not on its terminal),
// then the last; a key brings one more. What the waits ask for shows long before.
TEST(TmuxSession, AWaitEndsOnceTheCommandWaitsForInputAndTmuxHasTakenAllItWrote) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    HostTree scratch;
    const std::string fifo = (scratch.out() / "go").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    TmuxSession tmux("stty -echo; echo first; read x < " + fifo + "; seq 200000; echo last; read x; echo answer");
    EXPECT_FALSE(tmux.settled());
    std::ofstream(fifo) << "go\n";
    const auto anything = [](const std::vector<std::string>& rows) { return !rows.empty() && !rows[0].empty(); };
    ASSERT_TRUE(tmux.wait_until(anything));
    EXPECT_EQ(last_rows(tmux.capture()), "200000|last||");
    tmux.send_keys({"Enter"});
    ASSERT_TRUE(tmux.wait_until(anything));
    EXPECT_EQ(last_rows(tmux.capture()), "last|answer||");
}

}  // namespace
}  // namespace vantro::e2e
