// Compiled terminfo entries made by tests: a kind of terminal with the capabilities a test chooses.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace vantro::testing {

// The entry `name` under `folder` (as TERMINFO names a folder) in the legacy format with 11
// strings, of which cursor addressing (cup, the last) and the scroll region (csr, the fourth)
// each only if wanted.
inline void write_terminfo(const std::filesystem::path& folder, const std::string& name, bool with_cup,
                           bool with_csr = false) {
    const std::string names = name + "|made by the test";
    std::string table;
    const auto add_string = [&table](const char* text) {
        const int offset = static_cast<int>(table.size());
        table += text;
        table += '\0';
        return offset;
    };
    const int csr = with_csr ? add_string("\x1b[%i%p1%d;%p2%dr") : 0xFFFF;
    const int cup = with_cup ? add_string("\x1b[%i%p1%d;%p2%dH") : 0xFFFF;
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
    for (int i = 0; i < 11; ++i) put_short(i == 3 ? csr : i == 10 ? cup : 0xFFFF);
    bytes += table;
    std::filesystem::create_directories(folder / name.substr(0, 1));
    std::ofstream(folder / name.substr(0, 1) / name, std::ios::binary) << bytes;
}

}  // namespace vantro::testing
