// A host over the headless host that gives the program its scripted keys one at a time and calls
// `on_wait` each time the program waits for a key, before the next key is given. A test thereby
// sees the screen, cursor and shape after every key, including what stands only while a box or
// prompt waits. Installed for its lifetime; the headless host is installed again afterwards.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/pc/host.h"
#include "tests/support/headless_host.h"

namespace vantro::test_support {

class SteppingHost final : public platform::Host {
public:
    explicit SteppingHost(HeadlessHost& inner, std::vector<int> keys = {})
        : inner_(inner), keys_(keys.begin(), keys.end()) {
        platform::install_host(this);
    }
    ~SteppingHost() override { platform::install_host(&inner_); }
    SteppingHost(const SteppingHost&) = delete;
    SteppingHost& operator=(const SteppingHost&) = delete;

    std::function<void()> on_wait;
    // The program taking the keys typed so far without waiting (long work looking for Esc):
    // `on_take` may press one, as a user would meanwhile.
    std::function<void()> on_take;
    std::size_t waits() const { return waits_; }

    void wait_for_key() override {
        ++waits_;
        if (on_wait) on_wait();
        if (!keys_.empty()) {
            inner_.press(keys_.front());
            keys_.pop_front();
        }
        inner_.wait_for_key();  // throws OutOfKeys when the script is spent
    }
    platform::WindowSize window_size() override { return inner_.window_size(); }
    platform::WindowSize resized_window_size() override { return inner_.resized_window_size(); }
    void tone(unsigned hz) override { inner_.tone(hz); }
    void tone_off() override { inner_.tone_off(); }
    void wait(unsigned ms) override { inner_.wait(ms); }
    void console_written() override { inner_.console_written(); }
    void take_typed_keys() override {
        if (on_take) on_take();
    }
    [[noreturn]] void exit(int status) override { inner_.exit(status); }

private:
    HeadlessHost& inner_;
    std::deque<int> keys_;
    std::size_t waits_ = 0;
};

}  // namespace vantro::test_support
