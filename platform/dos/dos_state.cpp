// The one DOS state of the process, and its replacement by a fresh one.
#include "platform/dos/dos_state.h"

#include <utility>

#include "platform/dos/dos_control.h"

namespace vantro::platform {

// Never destroyed at exit: nothing is gained by closing folders then, and no other static's
// destructor can then meet a state already gone.
DosState* dos_state_detail::current = nullptr;

DosState& dos_state_detail::make() {
    current = new DosState;
    return *current;
}

void dos_reset() {
    delete std::exchange(dos_state_detail::current, nullptr);
    dos_state_detail::make();
}

}  // namespace vantro::platform
