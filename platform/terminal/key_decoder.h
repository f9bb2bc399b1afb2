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
    // opens_string: the bytes begin a control string (OSC, DCS, APC, PM, SOS: a title another
    // program set, a terminal's reply) that goes on past `length` up to its terminator; none of
    // it is a key.
    enum class Match { found, need_more, not_a_key, opens_string };
    Match match;
    std::size_t length = 0;       // bytes taken when found, or the string's opening
    std::optional<BiosKey> key;   // none: found but swallowed (mouse report, paste marker)
    bool ends_at_bell = false;    // opens_string: BEL ends the string as ST does
    bool as_bytes = false;        // found: each of the `length` bytes is a key of its own
};

// Looks at the first key in `bytes`. With `complete` (no further byte is coming soon) the
// answer is never need_more: a lone ESC is Esc and a cut-off sequence is swallowed whole. A typed
// character beyond ASCII is its code page 437 byte, or with `text_bytes` (Linux mode, where the
// program edits UTF-8) its own bytes, each a key; one that is neither is an unknown key.
KeyLookup key_sequence_to_bios(std::span<const uint8_t> bytes, bool complete, bool text_bytes = false);

class KeyDecoder {
public:
    // Appends the keys the bytes complete; an unfinished sequence is held for the next feed.
    void feed(std::span<const uint8_t> bytes, std::vector<BiosKey>& keys);
    // The short wait passed with no byte: what is held is all there is. A control string that
    // has begun goes on: its rest may come in a later read.
    void flush(std::vector<BiosKey>& keys);
    // True while bytes of an unfinished sequence (or a lone ESC) are held.
    bool holding() const { return held_count_ > 0; }
    // Typed characters as their UTF-8 bytes from now on (see key_sequence_to_bios).
    void set_text_bytes(bool on) { text_bytes_ = on; }

private:
    enum class InString : uint8_t { no, yes, after_esc };

    void hold(uint8_t byte, std::vector<BiosKey>& keys);
    void decode_held(bool complete, std::vector<BiosKey>& keys);
    // One byte inside a control string; false when the string ended at an ESC that begins
    // something else, so that ESC and `byte` are read afresh.
    bool swallow_string_byte(uint8_t byte);

    // Longer than any sequence worth waiting for; a run this long is given up on as unknown.
    std::array<uint8_t, 32> held_{};
    std::size_t held_count_ = 0;
    bool discarding_ = false;  // skipping the rest of a run given up on
    // Inside a control string. Its body is never held, so a string of any length is swallowed
    // up to its terminator.
    InString string_ = InString::no;
    bool string_ends_at_bell_ = false;
    bool text_bytes_ = false;
};

}  // namespace vantro::platform
