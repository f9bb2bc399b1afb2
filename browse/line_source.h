// What the viewer reads a file's lines through: each mode cuts the file into lines and turns a
// line's bytes into cells by its own rule, and the viewer's browse and row drawer know only this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "browse/line_index.h"
#include "platform/platform.h"

namespace vantro::browse {

// Room for any one line of either mode, its line ending and a terminating zero included.
inline constexpr std::size_t line_buffer_bytes = max_screen_line_bytes + 1;
using LineBuffer = std::span<char, line_buffer_bytes>;

struct LineText {
    int64_t at;             // where the line starts in the file
    std::string_view text;  // its bytes, without its line ending; lives in the caller's buffer
};

// The lines of one open file, owned by whoever opened it for the length of the viewing.
class LineSource {
public:
    LineSource(const LineSource&) = delete;
    LineSource& operator=(const LineSource&) = delete;

    // The lines known once at least `wanted` are (INT32_MAX: all of them), or all there are;
    // fewer than before when the file was cut short since. May say on the screen what it does.
    virtual int32_t reach(int32_t wanted) = 0;
    virtual int32_t count() const = 0;  // the lines known now, without reading further
    // Whether count() is every line of the file (as far as memory let the index go).
    virtual bool complete() const = 0;
    // Where line `line` begins in the file, and where the line after it does (for the last line,
    // the file's end as it was indexed). Pre: 0 <= line < count().
    virtual int64_t begin(int32_t line) const = 0;
    virtual int64_t end(int32_t line) const = 0;
    // The open file the lines are read from, borrowed for as long as the source lives.
    virtual platform::DosFile* file() const = 0;
    // Line `line` read afresh from the file; empty text when it is not known or cannot be read.
    virtual LineText line(int32_t line, LineBuffer buffer) = 0;
    // Columns [skip, skip + columns) of a line's text, as this mode shows it, at (column, row) in
    // `attr`, padded with blanks. Pre: 0 <= skip <= max_offset, columns <= the page's width.
    virtual void put_cells(std::string_view text, int16_t column, int16_t row, int16_t skip, int16_t columns,
                           uint8_t attr) const = 0;
    // The file's name in the top edge of the full-screen box at (1, 1), and that box's footer.
    virtual void put_title() const = 0;
    virtual const char* footer() const = 0;

protected:
    LineSource() = default;
    ~LineSource() = default;  // never owned through this interface
};

}  // namespace vantro::browse
