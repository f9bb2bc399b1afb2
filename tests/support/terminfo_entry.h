// Compiled terminfo entries made by tests: a kind of terminal with the capabilities a test chooses.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace vantro::test_support {

inline constexpr const char* ansi_cursor_address = "\x1b[%i%p1%d;%p2%dH";
inline constexpr const char* ansi_scroll_region = "\x1b[%i%p1%d;%p2%dr";

// The entry `name` under `folder` (as TERMINFO names a folder) in the legacy format with 11
// strings, of which cursor addressing (cup, the last) and the scroll region (csr, the fourth)
// each only if given.
inline void write_terminfo_strings(const std::filesystem::path& folder, const std::string& name,
                                   const std::optional<std::string>& cup, const std::optional<std::string>& csr) {
    const std::string names = name + "|made by the test";
    std::string table;
    const auto add_string = [&table](const std::optional<std::string>& text) {
        if (!text) return 0xFFFF;
        const int offset = static_cast<int>(table.size());
        table += *text;
        table += '\0';
        return offset;
    };
    const int csr_offset = add_string(csr);
    const int cup_offset = add_string(cup);
    if (table.empty()) table += '\0';
    std::string bytes;
    const auto put_short = [&bytes](int value) {
        bytes += static_cast<char>(value & 0xFF);
        bytes += static_cast<char>(value >> 8 & 0xFF);
    };
    for (const int value : {0432, static_cast<int>(names.size()) + 1, 0, 0, 11, static_cast<int>(table.size())})
        put_short(value);
    bytes += names + '\0';
    if (bytes.size() % 2 != 0) bytes += '\0';
    for (int i = 0; i < 11; ++i) put_short(i == 3 ? csr_offset : i == 10 ? cup_offset : 0xFFFF);
    bytes += table;
    std::filesystem::create_directories(folder / name.substr(0, 1));
    std::ofstream(folder / name.substr(0, 1) / name, std::ios::binary) << bytes;
}

// The same with the ANSI forms of cursor addressing and the scroll region, each if wanted.
inline void write_terminfo(const std::filesystem::path& folder, const std::string& name, bool with_cup,
                           bool with_csr = false) {
    write_terminfo_strings(folder, name, with_cup ? std::optional<std::string>(ansi_cursor_address) : std::nullopt,
                           with_csr ? std::optional<std::string>(ansi_scroll_region) : std::nullopt);
}

}  // namespace vantro::test_support
