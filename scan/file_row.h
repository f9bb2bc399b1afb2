// One file's row, name, extension, size, date and time, as the file list shows it and the
// report's details write it: one format for both, so the two never drift apart.
#pragma once

#include <cstddef>

#include "scan/file_list.h"
#include "ui/format.h"

namespace vantro::scan {

// Room for the widest row and its zero byte: a whole DOS name (12 characters) and extension, a
// size wider than its 11 columns and the 16-character date and time.
inline constexpr std::size_t file_row_size = 12 + sizeof FileEntry::ext - 1 + sizeof(ui::NumberText) - 1 + 16 + 1;

// The row of `entry` in `buffer` of `capacity` bytes, cut to fit when it is smaller than
// file_row_size. Returns buffer.
char* format_file_row(const FileEntry& entry, char* buffer, std::size_t capacity);

}  // namespace vantro::scan
