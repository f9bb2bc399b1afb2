// Folder names from the host's long-name search, for the editor's Tab.
#include "ui/folder_completion.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "ui/text.h"

namespace vantro::ui {

namespace pf = vantro::platform;

namespace {

// A host path's longest, with room for the name searched for.
constexpr std::size_t pattern_size = 4096 + completion_size;

bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The typed path split where its last part starts: the folder made full (with its closing '/')
// and the start of the name.
struct TypedPath {
    char folder[pattern_size] = {};
    std::string_view name;
    bool usable = false;
};

TypedPath split(std::string_view typed) {
    TypedPath path;
    const std::size_t slash = typed.rfind('/');
    const std::size_t name_start = slash == std::string_view::npos ? 0 : slash + 1;
    path.name = typed.substr(name_start);
    if (path.name.find_first_of("*?") != std::string_view::npos || path.name.size() >= completion_size) return path;
    char folder[pattern_size];
    if (name_start == 0) {
        copy_text(folder, "./");
    } else if (name_start >= sizeof folder) {
        return path;
    } else {
        std::memcpy(folder, typed.data(), name_start);
        folder[name_start] = '\0';
    }
    if (!pf::lfn_full_path(folder, path.folder, sizeof path.folder)) return path;
    const std::size_t length = std::strlen(path.folder);
    path.usable = length > 0 && (path.folder[length - 1] == '/' || append_text(path.folder, "/"));
    return path;
}

// Calls `each` with every folder's name that begins with the path's name, in byte order.
template <class Each>
void each_match(const TypedPath& path, Each each) {
    if (!path.usable) return;
    char pattern[pattern_size];
    copy_text(pattern, path.folder);
    const std::size_t folder_length = std::strlen(pattern);
    if (folder_length + path.name.size() + 2 > sizeof pattern) return;
    std::memcpy(pattern + folder_length, path.name.data(), path.name.size());
    std::memcpy(pattern + folder_length + path.name.size(), "*", 2);
    const bool hidden_too = path.name.starts_with('.');
    pf::LfnFindRecord found;
    for (int more = pf::lfn_find_first(pattern, pf::dos_attr::directory | pf::dos_attr::hidden, found); more == 0;
         more = pf::lfn_find_next(found)) {
        const std::string_view name = found.name;
        if (name == "." || name == ".." || (name.starts_with('.') && !hidden_too)) continue;
        if (found.special) {
            // Only a link can be followed to a folder: as cd follows it, the shell completes it.
            char linked[pattern_size], real[pattern_size];
            if (!format_text(linked, sizeof linked, "%s%s", path.folder, found.name) ||
                !pf::lfn_real_folder(linked, real, sizeof real))
                continue;
        } else if ((found.attrib & pf::dos_attr::directory) == 0) {
            continue;
        }
        if (!each(name)) return;
    }
}

}  // namespace

FolderCompletion complete_folder(std::string_view typed) {
    FolderCompletion completion;
    // The home folder, as a shell completes it.
    if (typed == "~") {
        completion.count = 1;
        copy_text(completion.addition, "/");
        return completion;
    }
    const TypedPath path = split(typed);
    std::size_t shared = 0;  // bytes of `addition` all the names share
    each_match(path, [&](std::string_view name) {
        const std::string_view rest = name.substr(path.name.size());
        if (completion.count++ == 0) {
            shared = std::min(rest.size(), completion_size - 2);
            std::memcpy(completion.addition, rest.data(), shared);
            return true;
        }
        std::size_t same = 0;
        while (same < shared && same < rest.size() && completion.addition[same] == rest[same]) ++same;
        // A character both begin with but end differently is not shared.
        while (same > 0 && same < rest.size() && is_continuation(rest[same])) --same;
        while (same > 0 && same < shared && is_continuation(completion.addition[same])) --same;
        shared = same;
        return true;
    });
    if (completion.count == 1) completion.addition[shared++] = '/';
    completion.addition[shared] = '\0';
    return completion;
}

void list_completions(std::string_view typed, FolderName each) {
    each_match(split(typed), [each](std::string_view name) { return each(name); });
}

}  // namespace vantro::ui
