// Tab in Linux mode's line editor: the host's folders whose names begin as the last part of a
// typed path does, as a shell completes a folder name.
#pragma once

#include <cstddef>
#include <string_view>

#include "ui/action.h"

namespace vantro::ui {

// A file name's longest, its closing '/' and the terminator.
inline constexpr std::size_t completion_size = 258;

struct FolderCompletion {
    int count = 0;  // folders whose names begin so
    // What the typed part takes on: with one folder the rest of its name and a '/'; with more,
    // the start they all share past what was typed (whole characters only), maybe nothing.
    char addition[completion_size] = {};
};

// The folders that `typed` (a path as a shell takes it: absolute, relative to the working
// folder, or from ~; "~" alone completes to "~/") may complete to. Hidden folders only when its last part starts with a dot,
// never "." and "..". A link to a folder counts as one. None when the last part holds a
// wildcard or the folder cannot be read.
FolderCompletion complete_folder(std::string_view typed);

// Each name `typed` completes to, in byte order, until `each` returns false.
using FolderName = Action<bool(std::string_view name)>;
void list_completions(std::string_view typed, FolderName each);

}  // namespace vantro::ui
