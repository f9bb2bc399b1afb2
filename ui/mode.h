// The run's mode. DOS mode, the default, is the DOS program with every limit it had; Linux mode
// is the same program over the long-name services the platform gives when the host asks for
// them: the host's own names, exact sizes, paths of any length.
#pragma once

namespace vantro::ui {

bool linux_mode();

}  // namespace vantro::ui
