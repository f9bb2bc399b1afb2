// The DOS path split: drive, directory, name and extension of a path text.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/platform.h"

namespace vantro::platform {

namespace {

// Copies as much of `text` as the field holds.
template <std::size_t N>
void put_field(char (&field)[N], std::string_view text) {
    const std::size_t length = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

}  // namespace

PathParts dos_split_path(const char* path) {
    PathParts parts;
    if (path == nullptr) return parts;
    std::string_view rest = path;
    if (rest.size() >= 2 && rest[1] == ':') {
        put_field(parts.drive, rest.substr(0, 2));
        parts.has_drive = true;
        rest.remove_prefix(2);
    }
    const std::size_t slash = rest.find_last_of("\\/");
    if (slash != std::string_view::npos) {
        put_field(parts.dir, rest.substr(0, slash + 1));
        parts.has_dir = true;
        rest.remove_prefix(slash + 1);
    }
    // "." and ".." name folders; they have no extension.
    const std::size_t dot = (rest == "." || rest == "..") ? std::string_view::npos : rest.rfind('.');
    put_field(parts.name, rest.substr(0, dot));
    if (dot != std::string_view::npos) put_field(parts.ext, rest.substr(dot));
    return parts;
}

}  // namespace vantro::platform
