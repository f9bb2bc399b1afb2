// Keys for scripted runs, in the order a user presses them, each with an optional check of the
// screen as it stands when the program waits for that key. A Script is also the one way to join
// plain key lists (codes()).
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/screen.h"

namespace vantro::test_support {

struct Step {
    std::function<void()> check;  // may be empty
    int key;
};

class Script {
public:
    Script() = default;
    // So that a braced list of keys, or of steps, is a Script.
    Script(std::initializer_list<int> codes) { keys(codes); }
    Script(std::initializer_list<Step> steps) : steps_(steps) {}

    Script& key(int code, std::function<void()> check = {}) {
        steps_.push_back({std::move(check), code});
        return *this;
    }
    Script& keys(std::initializer_list<int> codes) {
        for (int code : codes) key(code);
        return *this;
    }
    Script& times(int code, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) key(code);
        return *this;
    }
    Script& type(std::string_view text) {
        for (char c : text) key(static_cast<unsigned char>(c));
        return *this;
    }
    // In the report's name editor: Del over the proposed "VANTRO.LST", then `name` and Enter.
    Script& report_name(std::string_view name) {
        return times(ui::key::del, std::strlen("VANTRO.LST")).type(name).key(ui::key::enter);
    }
    // Save Report To File from the menu: the details answer, then the name as above.
    Script& save_report(char details, std::string_view name, std::function<void()> check_at_menu = {}) {
        return key('s', std::move(check_at_menu)).key(details).report_name(name);
    }

    const std::vector<Step>& steps() const { return steps_; }
    std::size_t size() const { return steps_.size(); }
    // The keys alone, for a SteppingHost.
    std::vector<int> codes() const {
        std::vector<int> keys_alone;
        for (const Step& step : steps_) keys_alone.push_back(step.key);
        return keys_alone;
    }

private:
    std::vector<Step> steps_;
};

}  // namespace vantro::test_support
