// A script of steps for whole-program tests: each time the program waits for a key, the next
// step looks at the screen as it stands at that moment and then presses its key.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "tests/support/headless_host.h"

namespace vantro::testing {

struct Step {
    std::function<void()> check;  // may be empty
    int key;
};

// Runs `steps` in order at the program's key waits; a wait beyond the last step throws OutOfKeys.
inline void at_each_wait(HeadlessHost& host, std::vector<Step> steps) {
    auto script = std::make_shared<std::vector<Step>>(std::move(steps));
    auto next = std::make_shared<std::size_t>(0);
    host.on_out_of_keys([&host, script, next] {
        if (*next >= script->size()) return;
        const Step& step = (*script)[(*next)++];
        if (step.check) step.check();
        host.press(step.key);
    });
}

}  // namespace vantro::testing
