// Terminal input bytes to BIOS key pairs, as xterm, VT220, the Linux console, rxvt, tmux and
// screen send them. Pure: the terminal host feeds it what it reads and says when the short wait
// after a lone ESC has passed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/platform.h"

namespace vantro::platform {

// What a sequence the program has no use for becomes: an extended key nobody handles, so it
// beeps like any other unknown key and never acts as Esc plus text.
inline constexpr BiosKey unknown_key{0, 0xFF};

struct KeyLookup {
    enum class Match { found, need_more, not_a_key };
    Match match;
    std::size_t length = 0;       // bytes taken when found
    std::optional<BiosKey> key;   // none: found but swallowed (mouse report, paste marker)
};

// Looks at the first key in `bytes`. With `complete` (no further byte is coming soon) the
// answer is never need_more: a lone ESC is Esc and a cut-off sequence is swallowed whole.
KeyLookup key_sequence_to_bios(std::span<const uint8_t> bytes, bool complete);

class KeyDecoder {
public:
    // Appends the keys the bytes complete; an unfinished sequence is held for the next feed.
    void feed(std::span<const uint8_t> bytes, std::vector<BiosKey>& keys);
    // The short wait passed with no byte: what is held is all there is.
    void flush(std::vector<BiosKey>& keys);
    // True while bytes of an unfinished sequence (or a lone ESC) are held.
    bool holding() const { return held_count_ > 0; }

private:
    void decode_held(bool complete, std::vector<BiosKey>& keys);

    // Longer than any sequence worth waiting for; a run this long is given up on as unknown.
    std::array<uint8_t, 32> held_{};
    std::size_t held_count_ = 0;
    bool discarding_ = false;  // skipping the rest of a run given up on
};

}  // namespace vantro::platform
