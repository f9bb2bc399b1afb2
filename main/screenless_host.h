// The PC's host for a run without a screen (--report): the text page is kept but never shown,
// the terminal is never touched, the speaker is silent and waits take no time.
#pragma once

#include "platform/pc/host.h"

namespace vantro::main {

class ScreenlessHost final : public platform::Host {
public:
    // Nothing the screenless run does reads a key; should anything try, the run ends with
    // status 1 and a line on standard error rather than wait for a key nobody can press.
    [[noreturn]] void wait_for_key() override;
    void tone(unsigned) override {}
    void tone_off() override {}
    void wait(unsigned) override {}
    void console_written() override {}
    [[noreturn]] void exit(int status) override;
};

}  // namespace vantro::main
