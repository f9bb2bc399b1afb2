// A text found in an open file's bytes, read in large blocks from the platform heap, forward or
// backward from an offset and on round the file's other end; a watch sees its progress and may
// stop it.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "ui/action.h"
#include "ui/text_match.h"

namespace vantro::browse {

enum class Direction : uint8_t { forward, backward };

struct FileFind {
    enum Outcome : uint8_t { found, not_found, stopped, out_of_memory } outcome;
    int64_t at = -1;       // found: where the match begins
    bool wrapped = false;  // found past the file's end (before its start, backward)
};

// Told after each block the bytes searched so far of `total`; true stops the search.
using SearchWatch = ui::Action<bool(int64_t done, int64_t total)>;

// The first match starting at or after `from`, or else from the file's start (the last starting
// before `from`, or else before the file's end, backward). Pre: `match` is not empty.
FileFind find_in_file(platform::DosFile* file, const ui::TextMatch& match, int64_t from, Direction direction,
                      SearchWatch watch);

}  // namespace vantro::browse
