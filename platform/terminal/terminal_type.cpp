// TERM and its compiled terminfo entry, read just far enough to find the cursor-addressing
// string; a file that is not a sound entry counts as no entry at all.
#include "platform/terminal/terminal_type.h"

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

// Whether a compiled entry has the string capability `capability`; none when the bytes are no
// entry.
std::optional<bool> entry_has_string(std::string_view bytes, int capability) {
    if (bytes.size() < 12) return std::nullopt;
    const int magic = short_at(bytes, 0);
    if (magic != legacy_magic && magic != extended_magic) return std::nullopt;
    const int names = short_at(bytes, 2), booleans = short_at(bytes, 4), numbers = short_at(bytes, 6);
    const int strings = short_at(bytes, 8), table = short_at(bytes, 10);
    if (names < 0 || booleans < 0 || numbers < 0 || strings < 0 || table < 0) return std::nullopt;
    std::size_t at = 12 + static_cast<std::size_t>(names) + static_cast<std::size_t>(booleans);
    at += at % 2;  // numbers start on an even byte
    at += static_cast<std::size_t>(numbers) * (magic == legacy_magic ? 2 : 4);
    if (at + static_cast<std::size_t>(strings) * 2 + static_cast<std::size_t>(table) > bytes.size())
        return std::nullopt;
    if (strings <= capability) return false;
    const int offset = short_at(bytes, at + static_cast<std::size_t>(capability) * 2);
    return offset >= 0 && offset < table;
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

// True when the first entry found for `name` (under its first letter, or that letter's hex
// code) has no `capability`. A name that could lead out of the folders is not looked up.
bool entry_lacks_string(const std::string& name, int capability) {
    if (name.find('/') != std::string::npos || name == "." || name == "..") return false;
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(name[0]));
    for (const std::string& folder : terminfo_folders()) {
        for (const std::string& letter : {std::string(1, name[0]), std::string(hex)}) {
            const auto bytes = read_small_file(folder + "/" + letter + "/" + name);
            if (!bytes) continue;
            if (const auto has = entry_has_string(*bytes, capability)) return !*has;
        }
    }
    return false;
}

}  // namespace

std::string terminal_type_unusable_reason() {
    const char* term = std::getenv("TERM");
    if (term == nullptr || term[0] == '\0')
        return "vantro: TERM is not set, so the terminal's kind is unknown (try TERM=xterm-256color)";
    const std::string name = term;
    if (name == "dumb" || entry_lacks_string(name, cursor_address))
        return "vantro: this terminal (TERM=" + name + ") cannot move its cursor, which the screen needs";
    return {};
}

bool terminal_type_scrolls_regions() {
    const char* term = std::getenv("TERM");
    return term != nullptr && term[0] != '\0' && !entry_lacks_string(term, change_scroll_region);
}

}  // namespace vantro::platform
