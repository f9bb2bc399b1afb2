// The run's mode, chosen once at start-up: DOS mode, the default, is the DOS program with every
// limit it had; Linux mode is the same program over the long-name services the platform gives:
// the host's own names, exact sizes, paths of any length. Each layer keeps its own part of what
// differs between them, and the program's start-up hands every layer its part of the one mode
// (app/run_mode.h); nothing else asks which mode runs.
#pragma once

#include "ui/edit_rules.h"

namespace vantro::ui {

// The screen layer's part of the mode.
struct UiMode {
    const EditRules* editor;    // how the line editor takes and shows a character
    bool boxes_keep_text_cells;  // what a box covers may hold the page's text cells (glyphs)
    bool unused_keys_ring;       // a list rings the bell at a key it has no use for
    bool q_closes_lists;         // q and Q leave a list as Esc does
    // A message is closed only by a key typed once it shows: keys typed ahead (for the field
    // before it) are dropped, so that none acts on the screen that follows.
    bool messages_drop_typed_ahead;
};

extern const UiMode dos_ui_mode;
extern const UiMode host_ui_mode;

// The part in force: DOS mode's until start-up hands over the run's.
const UiMode& ui_mode();
void use_ui_mode(const UiMode& mode);

}  // namespace vantro::ui
