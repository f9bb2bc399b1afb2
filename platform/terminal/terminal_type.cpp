// TERM and its compiled terminfo entry, read just far enough to find its cursor-addressing and
// scroll-region strings; a file that is not a sound entry counts as no entry at all.
#include "platform/terminal/terminal_type.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

namespace vantro::platform {

namespace {

constexpr int legacy_magic = 0432;    // numbers of 16 bits
constexpr int extended_magic = 01036;  // numbers of 32 bits
constexpr int change_scroll_region = 3;  // csr: the fourth string capability
constexpr int cursor_address = 10;        // cup: the eleventh
constexpr std::size_t largest_entry = 32768;

// The screen addresses the cursor as CSI row ; column H. These are the ways entries spell that
// (padding, $<...>, left out): the rows and columns counted from 1 by %i or by adding 1, with
// leading zeros or without, the CSI as ESC [ or as the one byte of the 8-bit form.
constexpr std::string_view ansi_cursor_addresses[] = {
    "\x1b[%i%p1%d;%p2%dH",
    "\x1b[%i%p1%02d;%p2%02dH",
    "\x1b[%p1%{1}%+%d;%p2%{1}%+%dH",
    "\x9b%i%p1%d;%p2%dH",
};

std::optional<std::string> read_small_file(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (file == nullptr) return std::nullopt;
    std::string bytes(largest_entry, '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    return bytes;
}

int short_at(std::string_view bytes, std::size_t at) {
    const auto low = static_cast<unsigned char>(bytes[at]);
    const auto high = static_cast<unsigned char>(bytes[at + 1]);
    return static_cast<int16_t>(static_cast<uint16_t>(low | high << 8));
}

// A compiled entry's string capabilities: the offsets and the table they point into.
struct EntryStrings {
    std::string_view offsets;  // two bytes a capability
    std::string_view table;
};

// None when the bytes are no sound entry.
std::optional<EntryStrings> entry_strings(std::string_view bytes) {
    if (bytes.size() < 12) return std::nullopt;
    const int magic = short_at(bytes, 0);
    if (magic != legacy_magic && magic != extended_magic) return std::nullopt;
    const int names = short_at(bytes, 2), booleans = short_at(bytes, 4), numbers = short_at(bytes, 6);
    const int strings = short_at(bytes, 8), table = short_at(bytes, 10);
    if (names < 0 || booleans < 0 || numbers < 0 || strings < 0 || table < 0) return std::nullopt;
    std::size_t at = 12 + static_cast<std::size_t>(names) + static_cast<std::size_t>(booleans);
    at += at % 2;  // numbers start on an even byte
    at += static_cast<std::size_t>(numbers) * (magic == legacy_magic ? 2 : 4);
    const std::size_t offsets = static_cast<std::size_t>(strings) * 2;
    if (at + offsets + static_cast<std::size_t>(table) > bytes.size()) return std::nullopt;
    return EntryStrings{bytes.substr(at, offsets), bytes.substr(at + offsets, static_cast<std::size_t>(table))};
}

// The string capability `capability` up to its closing NUL; none when the entry lacks it.
std::optional<std::string_view> entry_string(const EntryStrings& entry, int capability) {
    const auto at = static_cast<std::size_t>(capability) * 2;
    if (at + 2 > entry.offsets.size()) return std::nullopt;
    const int offset = short_at(entry.offsets, at);
    if (offset < 0 || static_cast<std::size_t>(offset) >= entry.table.size()) return std::nullopt;
    const std::string_view rest = entry.table.substr(static_cast<std::size_t>(offset));
    return rest.substr(0, rest.find('\0'));
}

// Where the terminfo library looks, in its order.
std::vector<std::string> terminfo_folders() {
    std::vector<std::string> folders;
    if (const char* own = std::getenv("TERMINFO"); own != nullptr && own[0] != '\0') folders.emplace_back(own);
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        folders.push_back(std::string(home) + "/.terminfo");
    if (const char* list = std::getenv("TERMINFO_DIRS"); list != nullptr) {
        for (std::string_view rest = list; !rest.empty();) {
            const std::size_t colon = rest.find(':');
            if (const std::string_view folder = rest.substr(0, colon); !folder.empty()) folders.emplace_back(folder);
            rest.remove_prefix(colon == std::string_view::npos ? rest.size() : colon + 1);
        }
    }
    for (const char* folder : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) folders.emplace_back(folder);
    return folders;
}

// What TERM's entry says of one string capability.
struct TermString {
    bool entry_found = false;
    std::optional<std::string> value;  // none: the entry lacks it
};

// From the first sound entry found for `name` (under its first letter, or that letter's hex
// code). A name that could lead out of the folders is not looked up.
TermString term_string(const std::string& name, int capability) {
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return {};
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(name[0]));
    for (const std::string& folder : terminfo_folders()) {
        for (const std::string& letter : {std::string(1, name[0]), std::string(hex)}) {
            const auto bytes = read_small_file(folder + "/" + letter + "/" + name);
            if (!bytes) continue;
            if (const auto strings = entry_strings(*bytes)) {
                const auto value = entry_string(*strings, capability);
                return {true, value ? std::optional<std::string>(*value) : std::nullopt};
            }
        }
    }
    return {};
}

// The string with its padding ($<5>, $<2*/>) taken out: a delay, not bytes the terminal reads.
std::string without_padding(std::string_view text) {
    std::string out;
    for (;;) {
        const std::size_t pad = text.find("$<");
        const std::size_t close = pad == std::string_view::npos ? pad : text.find('>', pad);
        if (close == std::string_view::npos) return out += text;
        out += text.substr(0, pad);
        text.remove_prefix(close + 1);
    }
}

// Whether the terminal understands the screen's cursor addressing: its entry's cup is the ANSI
// one. A TERM with no entry found is taken at its word.
bool addresses_as_ansi(const std::string& term) {
    const TermString cup = term_string(term, cursor_address);
    if (!cup.entry_found) return true;
    if (!cup.value) return false;
    const std::string spelt = without_padding(*cup.value);
    return std::find(std::begin(ansi_cursor_addresses), std::end(ansi_cursor_addresses), spelt) !=
           std::end(ansi_cursor_addresses);
}

}  // namespace

std::string terminal_type_unusable_reason() {
    const char* term = std::getenv("TERM");
    if (term == nullptr || term[0] == '\0')
        return "vantro: TERM is not set, so the terminal's kind is unknown (try TERM=xterm-256color)";
    const std::string name = term;
    if (name == "dumb" || !addresses_as_ansi(name))
        return "vantro: this terminal (TERM=" + name + ") cannot move its cursor, which the screen needs";
    return {};
}

bool terminal_type_scrolls_regions() {
    const char* term = std::getenv("TERM");
    if (term == nullptr || term[0] == '\0') return false;
    const TermString csr = term_string(term, change_scroll_region);
    return !csr.entry_found || csr.value.has_value();
}

}  // namespace vantro::platform
