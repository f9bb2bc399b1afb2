// Where the directory list stands on the page, from the layout: its header, then the rows between
// the markers down to the last text row, from the frame's inside to the last text column.
#pragma once

#include <cstddef>

#include "platform/platform.h"
#include "ui/layout.h"

namespace vantro::browse::dir_list {

inline int list_column() { return ui::layout().inner_column; }
inline int whole_path_row() { return ui::layout().whole_path_row; }
inline int header_row() { return ui::layout().dir_header_row; }
inline int marker_row() { return ui::layout().dir_marker_row; }
inline int list_height() { return ui::layout().dir_list_height; }
inline int last_list_row() { return ui::layout().last_text_row; }
// Rows and header stop at the last text column, so the frame's right side and the next row stay
// whole.
inline int last_text_column() { return ui::layout().last_text_column; }
inline std::size_t row_chars() { return static_cast<std::size_t>(last_text_column() - list_column() + 1); }
// What a row holds at most, on the widest page.
inline constexpr std::size_t max_row_chars = platform::max_page_columns - 2;

}  // namespace vantro::browse::dir_list
