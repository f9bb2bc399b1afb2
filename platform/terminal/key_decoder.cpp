// The key table and the small parser that walks terminal sequences into it.
#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <string_view>

#include "platform/terminal/cp437.h"

namespace vantro::platform {

namespace {

constexpr uint8_t esc = 0x1B;

// ---- The keys and their BIOS scan codes ------------------------------------------------------

enum class Key : uint8_t {
    up, down, right, left, home, end, page_up, page_down, insert, del,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, back_tab,
};

enum class Modifier : uint8_t { none, shift, alt, ctrl, other };

// The scan code the BIOS gives each key alone and with one modifier; 0 where it has none.
struct ModifiedScans {
    uint8_t plain, shift, alt, ctrl;
};
constexpr ModifiedScans key_scans[] = {
    /* up        */ {0x48, 0, 0x98, 0x8D},
    /* down      */ {0x50, 0, 0xA0, 0x91},
    /* right     */ {0x4D, 0, 0x9D, 0x74},
    /* left      */ {0x4B, 0, 0x9B, 0x73},
    /* home      */ {0x47, 0, 0x97, 0x77},
    /* end       */ {0x4F, 0, 0x9F, 0x75},
    /* page_up   */ {0x49, 0, 0x99, 0x84},
    /* page_down */ {0x51, 0, 0xA1, 0x76},
    /* insert    */ {0x52, 0, 0xA2, 0x92},
    /* del       */ {0x53, 0, 0xA3, 0x93},
    /* f1 - f10  */ {0x3B, 0x54, 0x68, 0x5E}, {0x3C, 0x55, 0x69, 0x5F}, {0x3D, 0x56, 0x6A, 0x60},
    {0x3E, 0x57, 0x6B, 0x61}, {0x3F, 0x58, 0x6C, 0x62}, {0x40, 0x59, 0x6D, 0x63},
    {0x41, 0x5A, 0x6E, 0x64}, {0x42, 0x5B, 0x6F, 0x65}, {0x43, 0x5C, 0x70, 0x66},
    {0x44, 0x5D, 0x71, 0x67},
    /* f11, f12  */ {0x85, 0x87, 0x8B, 0x89}, {0x86, 0x88, 0x8C, 0x8A},
    /* back_tab  */ {0x0F, 0, 0, 0},
};

BiosKey bios_key(Key key, Modifier modifier) {
    const ModifiedScans& s = key_scans[static_cast<int>(key)];
    uint8_t scan = 0;
    switch (modifier) {
    case Modifier::none: scan = s.plain; break;
    case Modifier::shift: scan = s.shift; break;
    case Modifier::alt: scan = s.alt; break;
    case Modifier::ctrl: scan = s.ctrl; break;
    case Modifier::other: break;
    }
    return scan != 0 ? BiosKey{0, scan} : unknown_key;
}

// xterm's modifier parameter: 1 + Shift 1 + Alt 2 + Ctrl 4. Combinations have no BIOS key.
constexpr Modifier xterm_modifiers[] = {
    Modifier::other, Modifier::none, Modifier::shift, Modifier::alt,
    Modifier::other, Modifier::ctrl,
};
Modifier xterm_modifier(int m) {
    return m >= 0 && m < static_cast<int>(std::size(xterm_modifiers)) ? xterm_modifiers[m]
                                                                       : Modifier::other;
}

// ---- Sequences (the bytes after ESC) ---------------------------------------------------------

struct FixedSequence {
    std::string_view bytes;
    Key key;
    Modifier modifier;
};
constexpr FixedSequence fixed_sequences[] = {
    // Linux console F1-F5
    {"[[A", Key::f1, Modifier::none}, {"[[B", Key::f2, Modifier::none},
    {"[[C", Key::f3, Modifier::none}, {"[[D", Key::f4, Modifier::none},
    {"[[E", Key::f5, Modifier::none},
    // rxvt: Ctrl with the arrows
    {"Oa", Key::up, Modifier::ctrl}, {"Ob", Key::down, Modifier::ctrl},
    {"Oc", Key::right, Modifier::ctrl}, {"Od", Key::left, Modifier::ctrl},
    // Shift-Tab on the Linux console
    {"\t", Key::back_tab, Modifier::none},
};

// CSI X and SS3 X, and xterm's modified CSI 1;mX. After the introducer that does not send it, a
// letter is an unknown sequence.
struct LetterKey {
    char final;
    Key key;
    bool after_ss3 = true;  // application cursor mode, and F1-F4
};
constexpr LetterKey letter_keys[] = {
    {'A', Key::up}, {'B', Key::down}, {'C', Key::right}, {'D', Key::left},
    {'H', Key::home}, {'F', Key::end},
    {'P', Key::f1}, {'Q', Key::f2}, {'R', Key::f3}, {'S', Key::f4},
    {'Z', Key::back_tab, false},  // SS3 Z taken for it would end the line editor as Enter does
};

// VT220 CSI n~ (xterm adds ;m), rxvt's CSI n^ (Ctrl) and CSI n$ (Shift).
struct NumberKey {
    int number;
    Key key;
};
constexpr NumberKey number_keys[] = {
    {1, Key::home}, {2, Key::insert}, {3, Key::del}, {4, Key::end},
    {5, Key::page_up}, {6, Key::page_down}, {7, Key::home}, {8, Key::end},
    {11, Key::f1}, {12, Key::f2}, {13, Key::f3}, {14, Key::f4}, {15, Key::f5},
    {17, Key::f6}, {18, Key::f7}, {19, Key::f8}, {20, Key::f9}, {21, Key::f10},
    {23, Key::f11}, {24, Key::f12},
};

// Bracketed paste markers: the pasted text between them arrives as ordinary keys.
constexpr int paste_start = 200;
constexpr int paste_end = 201;

// Control strings: ESC, the introducer, a body and ST (ESC \), or BEL for an OSC as xterm
// ends its replies. With nothing after it before the short wait passes, ESC and the introducer
// were Alt with that key.
struct ControlString {
    uint8_t introducer;
    bool ends_at_bell;
};
constexpr ControlString control_strings[] = {
    {']', true},    // OSC: a window title, a colour reply
    {'P', false},   // DCS
    {'_', false},   // APC
    {'^', false},   // PM
    {'X', false},   // SOS
};
constexpr uint8_t bel = 0x07;
constexpr uint8_t string_terminator = '\\';  // after ESC
// CAN and SUB cancel a string, as in a terminal's own parser.
constexpr uint8_t cancel_bytes[] = {0x18, 0x1A};

// ---- Plain bytes -----------------------------------------------------------------------------

// The US keyboard: each row's keys unshifted and shifted, from the row's first scan code.
struct KeyboardRow {
    std::string_view plain, shifted;
    uint8_t first_scan;
};
constexpr KeyboardRow keyboard_rows[] = {
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
    {" ", " ", 0x39},
};

constexpr std::array<uint8_t, 128> build_ascii_scans() {
    std::array<uint8_t, 128> scans{};
    for (const KeyboardRow& row : keyboard_rows) {
        for (std::size_t i = 0; i < row.plain.size(); ++i) {
            const auto scan = static_cast<uint8_t>(row.first_scan + i);
            scans[static_cast<uint8_t>(row.plain[i])] = scan;
            scans[static_cast<uint8_t>(row.shifted[i])] = scan;
        }
    }
    // Ctrl-A to Ctrl-Z come on the letters' keys.
    for (std::size_t c = 1; c <= 26; ++c) scans[c] = scans['a' + c - 1];
    return scans;
}
constexpr std::array<uint8_t, 128> ascii_scans = build_ascii_scans();

// Alt with a key: the key's scan code, but the digit row has codes of its own (Alt-1 0x78).
BiosKey alt_key(uint8_t byte) {
    const uint8_t scan = ascii_scans[byte];
    if (scan == 0) return unknown_key;
    return {0, static_cast<uint8_t>(scan >= 0x02 && scan <= 0x0D ? scan + 0x76 : scan)};
}

struct SingleByteKey {
    uint8_t byte;
    BiosKey key;
};
constexpr SingleByteKey single_byte_keys[] = {
    {0x7F, {8, 0x0E}}, {0x08, {8, 0x0E}},  // Backspace: what terminals send, and Ctrl-H
    {'\r', {13, 0x1C}}, {'\n', {13, 0x1C}},
    {'\t', {9, 0x0F}},
    {0x00, {0, 0x03}},  // Ctrl-@
};

// ---- Lookup ----------------------------------------------------------------------------------

using Bytes = std::span<const uint8_t>;
using Match = KeyLookup::Match;

KeyLookup found(std::size_t length, std::optional<BiosKey> key) {
    return {Match::found, length, key};
}
const KeyLookup need_more_bytes{Match::need_more, 0, std::nullopt};

std::string_view as_text(Bytes bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The fixed table: found, need more (the bytes are a proper prefix of an entry) or not a key.
KeyLookup match_fixed(Bytes after_esc) {
    const std::string_view text = as_text(after_esc);
    bool prefix = false;
    for (const FixedSequence& s : fixed_sequences) {
        if (text.starts_with(s.bytes)) return found(1 + s.bytes.size(), bios_key(s.key, s.modifier));
        if (s.bytes.starts_with(text)) prefix = true;
    }
    return prefix ? need_more_bytes : KeyLookup{Match::not_a_key, 0, std::nullopt};
}

// A CSI or SS3 sequence split into its parts.
struct ControlSequence {
    std::string_view params;         // bytes 0x30-0x3F
    std::string_view intermediates;  // bytes 0x20-0x2F, which no key carries
    char final = 0;
    std::size_t length = 0;  // from ESC to the final byte, both included
};

enum class Parse { done, need_more, broken };

constexpr bool is_parameter(uint8_t b) { return b >= 0x30 && b <= 0x3F; }
constexpr bool is_intermediate(uint8_t b) { return b >= 0x20 && b <= 0x2F; }
constexpr bool is_final(uint8_t b) { return b >= 0x40 && b <= 0x7E; }

// Pre: after_esc[0] is the introducer ('[' or 'O'). On `broken`, `length` covers the bytes
// before the one that cannot belong to a sequence, which is then read afresh. rxvt ends its
// Shift keys with '$' (CSI 2$), elsewhere an intermediate byte: it is their final byte unless a
// final byte follows it.
Parse parse_control_sequence(Bytes after_esc, bool complete, ControlSequence& out) {
    std::size_t i = 1;
    while (i < after_esc.size() && is_parameter(after_esc[i])) ++i;
    const std::size_t params_end = i;
    while (i < after_esc.size() && is_intermediate(after_esc[i])) ++i;
    out.params = as_text(after_esc.subspan(1, params_end - 1));
    out.intermediates = as_text(after_esc.subspan(params_end, i - params_end));
    if (i < after_esc.size() && is_final(after_esc[i])) {
        out.final = static_cast<char>(after_esc[i]);
        out.length = 1 + i + 1;
        return Parse::done;
    }
    if (out.intermediates == "$" && (complete || i < after_esc.size())) {
        out.intermediates = {};
        out.final = '$';
        out.length = 1 + params_end + 1;
        return Parse::done;
    }
    if (i >= after_esc.size()) return Parse::need_more;
    out.length = 1 + i;
    return Parse::broken;
}

// Up to two decimal parameters "n;m"; false for anything else.
bool parse_params(std::string_view params, int (&numbers)[2], int& count) {
    count = 0;
    numbers[0] = numbers[1] = 0;
    if (params.empty()) return true;
    count = 1;
    for (char c : params) {
        if (c == ';') {
            if (++count > 2) return false;
        } else if (c >= '0' && c <= '9') {
            int& n = numbers[count - 1];
            n = std::min(n * 10 + (c - '0'), 100000);
        } else {
            return false;
        }
    }
    return true;
}

std::optional<BiosKey> letter_key(const ControlSequence& s, bool ss3) {
    const auto it = std::find_if(std::begin(letter_keys), std::end(letter_keys), [&](const LetterKey& k) {
        return k.final == s.final && (k.after_ss3 || !ss3);
    });
    if (it == std::end(letter_keys)) return unknown_key;
    int n[2];
    int count = 0;
    if (!parse_params(s.params, n, count)) return unknown_key;
    if (count == 0) return bios_key(it->key, Modifier::none);
    if (count == 2 && n[0] == 1) return bios_key(it->key, xterm_modifier(n[1]));
    if (count == 1 && ss3) return bios_key(it->key, xterm_modifier(n[0]));  // old xterm SS3 mX
    return unknown_key;
}

std::optional<BiosKey> number_key(const ControlSequence& s) {
    int n[2];
    int count = 0;
    if (!parse_params(s.params, n, count) || count == 0) return unknown_key;
    if (s.final == '~' && count == 1 && (n[0] == paste_start || n[0] == paste_end))
        return std::nullopt;
    const auto it = std::find_if(std::begin(number_keys), std::end(number_keys),
                                 [&](const NumberKey& k) { return k.number == n[0]; });
    if (it == std::end(number_keys)) return unknown_key;
    if (s.final == '~') return bios_key(it->key, count == 2 ? xterm_modifier(n[1]) : Modifier::none);
    if (count != 1) return unknown_key;
    if (s.final == '^') return bios_key(it->key, Modifier::ctrl);
    if (s.final == '$') return bios_key(it->key, Modifier::shift);
    return unknown_key;  // '@': rxvt's Ctrl-Shift
}

// CSI and SS3, after the fixed table has had its look.
KeyLookup match_control_sequence(Bytes after_esc, bool complete) {
    const bool ss3 = after_esc[0] == 'O';
    // X10 mouse report: CSI M and three raw bytes.
    if (!ss3 && after_esc.size() >= 2 && after_esc[1] == 'M') {
        if (after_esc.size() >= 5) return found(6, std::nullopt);
        return complete ? found(1 + after_esc.size(), std::nullopt) : need_more_bytes;
    }
    // The Linux console's CSI [ and one letter, for a letter the fixed table does not know.
    if (!ss3 && after_esc.size() >= 2 && after_esc[1] == '[') {
        if (after_esc.size() >= 3) return found(4, unknown_key);
        return complete ? found(3, unknown_key) : need_more_bytes;
    }
    ControlSequence s;
    switch (parse_control_sequence(after_esc, complete, s)) {
    case Parse::need_more:
        if (!complete) return need_more_bytes;
        // ESC [ or ESC O alone was Alt with that key; anything longer was cut off.
        if (after_esc.size() == 1) return found(2, alt_key(after_esc[0]));
        return found(1 + after_esc.size(), unknown_key);
    case Parse::broken:
        return found(s.length, unknown_key);
    case Parse::done:
        break;
    }
    if (!s.intermediates.empty()) return found(s.length, unknown_key);
    if (!ss3 && s.params.starts_with('<') && (s.final == 'M' || s.final == 'm'))
        return found(s.length, std::nullopt);  // SGR mouse report
    if (!ss3 && s.params.empty() && (s.final == 'I' || s.final == 'O'))
        return found(s.length, std::nullopt);  // focus in / out
    if (!ss3 && (s.final == '~' || s.final == '^' || s.final == '$' || s.final == '@'))
        return found(s.length, number_key(s));
    return found(s.length, letter_key(s, ss3));
}

KeyLookup match_utf8(Bytes bytes, std::size_t offset, bool complete, bool text_bytes = false) {
    const Utf8Char c = utf8_decode(as_text(bytes.subspan(offset)));
    switch (c.status) {
    case Utf8Char::Status::incomplete:
        return complete ? found(bytes.size(), unknown_key) : need_more_bytes;
    case Utf8Char::Status::invalid:
        return found(offset + 1, unknown_key);
    case Utf8Char::Status::complete:
        break;
    }
    // Linux mode's text is UTF-8; a C1 control is no text.
    if (text_bytes && offset == 0) {
        if (c.code_point < 0xA0) return found(c.length, unknown_key);
        KeyLookup typed = found(c.length, std::nullopt);
        typed.as_bytes = true;
        return typed;
    }
    // Only the upper half: a typed glyph of the control range must not act as Enter or Esc.
    const auto byte = unicode_to_cp437(c.code_point);
    if (offset == 0 && byte && *byte >= 0x80) return found(c.length, BiosKey{*byte, 0});
    return found(offset + c.length, unknown_key);
}

KeyLookup match_escape(Bytes bytes, bool complete) {
    const Bytes after = bytes.subspan(1);
    if (after.empty()) return complete ? found(1, BiosKey{27, 0x01}) : need_more_bytes;

    const KeyLookup fixed = match_fixed(after);
    if (fixed.match == Match::found) return fixed;
    if (fixed.match == Match::need_more && !complete) return need_more_bytes;

    const uint8_t next = after[0];
    if (next == '[' || next == 'O') return match_control_sequence(after, complete);
    for (const ControlString& s : control_strings) {
        if (s.introducer != next) continue;
        if (after.size() == 1) return complete ? found(2, alt_key(next)) : need_more_bytes;
        return {Match::opens_string, 2, std::nullopt, s.ends_at_bell};
    }
    if (next == esc) {
        // ESC before a sequence is Alt with that key; ESC ESC alone is Esc pressed twice.
        if (after.size() >= 2 && (after[1] == '[' || after[1] == 'O')) {
            const KeyLookup inner = match_control_sequence(after.subspan(1), complete);
            if (inner.match != Match::found) return inner;
            return found(1 + inner.length, inner.key ? std::optional(unknown_key) : std::nullopt);
        }
        if (after.size() == 1 && !complete) return need_more_bytes;
        return found(1, BiosKey{27, 0x01});
    }
    if (next >= 0x20 && next <= 0x7E) return found(2, alt_key(next));
    if (next >= 0x80) return match_utf8(bytes, 1, complete);
    return found(2, unknown_key);  // Alt with a control key
}

}  // namespace

KeyLookup key_sequence_to_bios(std::span<const uint8_t> bytes, bool complete, bool text_bytes) {
    if (bytes.empty()) return {Match::not_a_key, 0, std::nullopt};
    const uint8_t first = bytes[0];
    if (first == esc) return match_escape(bytes, complete);
    for (const SingleByteKey& k : single_byte_keys)
        if (k.byte == first) return found(1, k.key);
    if (first < 0x80) return found(1, BiosKey{first, ascii_scans[first]});
    return match_utf8(bytes, 0, complete, text_bytes);
}

void KeyDecoder::feed(std::span<const uint8_t> bytes, std::vector<BiosKey>& keys) {
    for (const uint8_t b : bytes) {
        if (string_ != InString::no) {
            if (swallow_string_byte(b)) continue;
            hold(esc, keys);
        }
        if (discarding_) {
            if (is_parameter(b) || is_intermediate(b)) continue;
            discarding_ = false;
            if (is_final(b)) continue;  // the final byte of the run given up on
        }
        hold(b, keys);
    }
}

void KeyDecoder::flush(std::vector<BiosKey>& keys) {
    decode_held(true, keys);
    discarding_ = false;
}

void KeyDecoder::hold(uint8_t byte, std::vector<BiosKey>& keys) {
    held_[held_count_++] = byte;
    decode_held(false, keys);
    // A run this long is no sequence we know: give it up, up to its final byte.
    if (held_count_ == held_.size()) {
        decode_held(true, keys);
        discarding_ = true;
    }
}

bool KeyDecoder::swallow_string_byte(uint8_t byte) {
    if (string_ == InString::after_esc) {
        // ST ends the string; any other ESC ends it too and begins a sequence of its own.
        string_ = InString::no;
        return byte == string_terminator;
    }
    if (byte == esc) {
        string_ = InString::after_esc;
    } else if ((byte == bel && string_ends_at_bell_) || std::ranges::find(cancel_bytes, byte) != std::end(cancel_bytes)) {
        string_ = InString::no;
    }
    return true;
}

void KeyDecoder::decode_held(bool complete, std::vector<BiosKey>& keys) {
    std::size_t start = 0;
    while (start < held_count_) {
        const KeyLookup k =
            key_sequence_to_bios(std::span(held_.data() + start, held_count_ - start), complete, text_bytes_);
        if (k.match == Match::opens_string) {
            string_ = InString::yes;
            string_ends_at_bell_ = k.ends_at_bell;
            // What was held after the opening is the string's body, or comes after the string.
            std::array<uint8_t, std::tuple_size_v<decltype(held_)>> rest{};
            const std::size_t rest_count = held_count_ - start - k.length;
            std::copy_n(held_.begin() + static_cast<std::ptrdiff_t>(start + k.length), rest_count, rest.begin());
            held_count_ = 0;
            feed(std::span(rest.data(), rest_count), keys);
            return;
        }
        if (k.match != Match::found) break;
        if (k.key) keys.push_back(*k.key);
        if (k.as_bytes)
            for (std::size_t i = 0; i < k.length; ++i) keys.push_back(BiosKey{held_[start + i], 0});
        start += std::max<std::size_t>(k.length, 1);
    }
    std::copy(held_.begin() + start, held_.begin() + held_count_, held_.begin());
    held_count_ -= start;
}

}  // namespace vantro::platform
