// The seam between the PC model and whatever shows it: the terminal host for the real program,
// the headless host for tests. Exactly one host is installed at a time.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace vantro::platform {

struct WindowSize {
    int columns;
    int rows;
};

class Host {
public:
    virtual ~Host() = default;
    // Called when the keyboard queue is empty and the program waits for a key: show the page,
    // then block until at least one key (or window_resized_key) is queued in pc().keys.
    virtual void wait_for_key() = 0;
    // Moves every key typed so far into pc().keys, without waiting for one (to drop them, or for
    // long work to see an Esc).
    virtual void take_typed_keys() {}
    // The window's size in cells, for a page that follows it: at start, and each time the
    // program meets window_resized_key (then the size the window has come to).
    virtual WindowSize window_size() { return {pc_page_columns, pc_page_rows}; }
    virtual WindowSize resized_window_size() { return window_size(); }
    virtual void tone(unsigned hz) = 0;
    virtual void tone_off() = 0;
    // Show the page, then let the time pass.
    virtual void wait(unsigned milliseconds) = 0;
    // The console was written during long work (the scan's progress): a chance to show it.
    virtual void console_written() = 0;
    // A file buffer was read or written during long work (indexing a file, writing the report),
    // which shows its progress only in the page: a chance to show it, as a PC's screen would.
    virtual void file_buffer_moved() {}
    [[noreturn]] virtual void exit(int status) = 0;
};

// The host stays owned by its creator, who must uninstall it (install nullptr) before it dies.
void install_host(Host* host);
Host& host();

}  // namespace vantro::platform
