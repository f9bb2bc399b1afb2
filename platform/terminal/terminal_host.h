// The real program's PC: the page drawn on the POSIX terminal, keys read from it, the speaker
// as its bell. Pre: the terminal passed tty_unusable_reason and the PC model is reset.
#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "platform/pc/host.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/screen_diff.h"
#include "platform/terminal/terminal_tty.h"

namespace vantro::platform {

class TerminalHost final : public Host {
public:
    TerminalHost() = default;
    // Leaves the terminal as it was found, if exit() has not already.
    ~TerminalHost() override;
    TerminalHost(const TerminalHost&) = delete;
    TerminalHost& operator=(const TerminalHost&) = delete;

    // Raw mode and the signal handlers. False (nothing changed) when the terminal refuses.
    bool start();

    void wait_for_key() override;
    WindowSize window_size() override;
    WindowSize resized_window_size() override;
    void take_typed_keys() override;
    void tone(unsigned hz) override;
    void tone_off() override {}
    void wait(unsigned milliseconds) override;
    void console_written() override;
    void file_buffer_moved() override { console_written(); }
    [[noreturn]] void exit(int status) override;

private:
    using Clock = std::chrono::steady_clock;

    void draw();
    void draw_page();
    // Everything sent again: what the terminal shows is no longer known.
    void repaint();
    void take_signals();
    // Moves the decoded keys to the keyboard queue, but for those the host answers itself.
    void take_decoded_keys();
    // Ctrl-C: the program ends at once, from whatever screen, the terminal put back.
    [[noreturn]] void interrupt();
    // The bell, unless one rang less than an interval ago.
    void ring_bell();
    // The notice shows, or will once the page is laid out for the window.
    bool keys_unseen() const;
    // Reads what the terminal has sent into the keyboard queue; false when it has gone away.
    bool read_keys();
    // Keys are decoded or bytes sent that are not yet in the keyboard queue.
    bool input_waiting() const;

    std::optional<ScreenState> shown_;  // none: the terminal's content is unknown
    uint32_t page_scrolls_shown_ = 0;   // the console's page scrolls as of shown_
    bool scroll_region_ = true;         // the terminal's kind moves rows in a scroll region
    TerminalSize window_{};                   // the window's size, as of the last resize
    std::optional<TerminalSize> notice_for_;  // the window the small-window notice was drawn for
    Clock::time_point last_draw_{};
    Clock::time_point last_bell_{};
    bool rang_ = false;      // last_bell_ holds a bell
    bool in_burst_ = false;  // more keys were waiting when the last tone began
    KeyDecoder decoder_;
    std::vector<BiosKey> decoded_;
};

}  // namespace vantro::platform
