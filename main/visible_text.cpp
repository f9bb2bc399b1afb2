// The escapes of visible_text: a quoted name must never reach the terminal as a command to it.
// What counts as printable is the screens' own rule (ui/host_text); only the spelling differs:
// a message keeps a backslash as it is and shows ESC as "\e".
#include "main/visible_text.h"

#include "ui/host_text.h"

namespace vantro::main {

std::string visible_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const ui::HostChar piece = ui::next_host_char(text, ui::Unprintable::escaped);
        std::string_view shown = piece.shown;
        if (shown == "\\\\") {
            shown = "\\";
        } else if (shown == "\\x1b") {
            shown = "\\e";
        }
        out += shown;
        text.remove_prefix(piece.length);
    }
    return out;
}

}  // namespace vantro::main
