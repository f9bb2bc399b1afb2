// The one DOS state of the process, and its replacement by a fresh one.
#include "platform/dos/dos_state.h"

#include <sys/resource.h>

#include <utility>

#include "platform/dos/dos_control.h"
#include "platform/pc/pc_model.h"

namespace vantro::platform {

// Never destroyed at exit: nothing is gained by closing folders then, and no other static's
// destructor can then meet a state already gone.
DosState* dos_state_detail::current = nullptr;

DosState& dos_state_detail::make() {
    current = new DosState;
    // No folder of a path stays open while the program waits for the user.
    pc_set_key_read_hook(&dos_release_folders);
    return *current;
}

void dos_enable_long_names(bool on) {
    dos_state().long_names = on;
    // Every level of a walk's depth holds its folder open: as many as the host lets us.
    rlimit files{};
    if (on && getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
}

bool lfn_active() { return dos_state().long_names; }

void dos_reset() {
    delete std::exchange(dos_state_detail::current, nullptr);
    dos_state_detail::make();
}

}  // namespace vantro::platform
