// The mode is the platform's to say: it gives the long-name services or it does not.
#include "ui/mode.h"

#include "platform/platform.h"

namespace vantro::ui {

bool linux_mode() { return platform::lfn_active(); }

}  // namespace vantro::ui
