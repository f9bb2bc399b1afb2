// The signals the terminal host answers: those that end the process restore the terminal first;
// a resize or a resume asks for a repaint, through a descriptor the key wait can poll.
#pragma once

namespace vantro::platform {

struct SignalEvents {
    bool repaint = false;  // the terminal was resized, or the process continued
    bool resumed = false;  // the process continued after a stop
};

// Installs every handler. False when the wake-up pipe cannot be made.
bool signals_install();
// Readable once a repaint is due; poll it beside the keyboard.
int signals_wake_fd();
// What happened since the last call; empties the wake-up pipe.
SignalEvents signals_take();
// True when signals_take has something to give; costs no system call.
bool signals_pending();

}  // namespace vantro::platform
