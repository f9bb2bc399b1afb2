// The box that lists the folders a typed path may complete to, over the middle of the page.
#pragma once

#include <string_view>

#include "platform/platform.h"

namespace vantro::ui {

// Shows the `count` folders `typed` completes to (list_completions), as many as the page holds,
// until a key is pressed; the screen under the box comes back. Returns that key. The box is
// centred on the page, moved up off `field_row` (the prompt's) where it would cover it.
platform::BiosKey show_completions(std::string_view typed, int count, int field_row);

}  // namespace vantro::ui
