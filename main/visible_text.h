// Names and arguments quoted in messages, made safe to send to a terminal.
#pragma once

#include <string>
#include <string_view>

namespace vantro::main {

// `text` with every byte that is not printable UTF-8 as the screens judge it (control bytes, C1
// controls, invalid UTF-8, format, private-use and unassigned characters) shown as an escape:
// "\e" for ESC, "\xNN" in lower-case hex otherwise. Printable UTF-8, the backslash included,
// comes out as it went in.
std::string visible_text(std::string_view text);

}  // namespace vantro::main
