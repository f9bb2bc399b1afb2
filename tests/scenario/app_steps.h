// A script of steps for whole-program tests: each time the program waits for a key, the next
// step looks at the screen as it stands at that moment and then presses its key.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/scenario/key_script.h"
#include "tests/support/headless_host.h"
#include "tests/support/stepping_host.h"

namespace vantro::test_support {

// Installed for its lifetime; a wait beyond the last step throws OutOfKeys.
class AppSteps {
public:
    AppSteps(HeadlessHost& host, const Script& script)
        : steps_(script.steps()), stepping_(host, script.codes()) {
        stepping_.on_wait = [this] {
            const std::size_t index = stepping_.waits() - 1;
            if (index < steps_.size() && steps_[index].check) steps_[index].check();
        };
    }
    // A program that stopped reading keys early would skip the remaining checks unseen.
    ~AppSteps() { EXPECT_EQ(stepping_.waits(), steps_.size()); }
    AppSteps(const AppSteps&) = delete;
    AppSteps& operator=(const AppSteps&) = delete;

private:
    std::vector<Step> steps_;
    SteppingHost stepping_;
};

// Runs the program with `args` through `script`; every step must be used. Returns the status.
inline int run_script(HeadlessHost& host, const Script& script, const std::vector<std::string>& args = {}) {
    AppSteps steps(host, script);
    return host.run_program(args);
}

}  // namespace vantro::test_support
