// Names and arguments quoted in messages, made safe to send to a terminal.
#pragma once

#include <string>
#include <string_view>

namespace vantro::main {

// `text` with every control byte (C0, DEL, and C1 in its UTF-8 form) and every byte that is no
// part of valid UTF-8 shown as an escape: "\e" for ESC, "\xNN" in lower-case hex otherwise.
// Printable UTF-8, the backslash included, comes out as it went in.
std::string visible_text(std::string_view text);

}  // namespace vantro::main
