// The screen layer's part of each mode, and the one in force.
#include "ui/mode.h"

namespace vantro::ui {

const UiMode dos_ui_mode{&dos_edit_rules, false, false, false, false};
const UiMode host_ui_mode{&host_edit_rules, true, true, true, true};

namespace {
const UiMode* in_force = &dos_ui_mode;
}

const UiMode& ui_mode() { return *in_force; }

void use_ui_mode(const UiMode& mode) { in_force = &mode; }

}  // namespace vantro::ui
