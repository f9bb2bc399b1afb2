// A script of steps for whole-program tests: each time the program waits for a key, the next
// step looks at the screen as it stands at that moment and then presses its key.
#pragma once

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/headless_host.h"
#include "tests/support/stepping_host.h"

namespace vantro::testing {

struct Step {
    std::function<void()> check;  // may be empty
    int key;
};

// Installed for its lifetime; a wait beyond the last step throws OutOfKeys.
class AppSteps {
public:
    AppSteps(HeadlessHost& host, std::vector<Step> steps)
        : steps_(std::move(steps)), stepping_(host, keys_of(steps_)) {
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
    static std::vector<int> keys_of(const std::vector<Step>& steps) {
        std::vector<int> keys;
        for (const Step& step : steps) keys.push_back(step.key);
        return keys;
    }

    std::vector<Step> steps_;
    SteppingHost stepping_;
};

}  // namespace vantro::testing
