// Host text on its way to the screen or the report: in Linux mode the host's own names and paths,
// a file's text in the viewer and what is typed at a prompt. Printable UTF-8 shows as it is;
// every other byte (invalid UTF-8, a combining mark with nothing to stand on, and every
// character char_unprintable names: controls, format characters, private use, unassigned) shows
// in a way that can never act on the terminal or hide. Widths are terminal columns; a text is
// cut only between its characters, with a marker where it was cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ui/action.h"

namespace vantro::ui {

// How the bytes that are not printable UTF-8 show.
enum class Unprintable : uint8_t {
    // Each byte as \xNN (lower-case hex, a newline too), and a backslash as \\, so that a name
    // can be read back exactly and a report line stays one line. For names and paths.
    escaped,
    // One cell each: a control byte as its picture (U+2400 + byte, DEL as U+2421), an invalid
    // byte or an unprintable character as U+FFFD, a lone combining mark over U+25CC. For a file's
    // text and typed text.
    pictured,
};

// One piece of host text as it shows: a character with the combining marks that stand on it,
// an escape, or a picture.
struct HostChar {
    uint32_t length;  // the bytes of the text it stands for
    uint8_t width;    // the columns it takes: 1 or 2 for a character, 2 or 4 a byte for an escape
    bool plain;       // `shown` is printable ASCII, one column a byte
    char shown[15];   // zero-terminated UTF-8: 14 bytes hold a character and a few marks
};

// The piece at the start of `text`. Pre: `text` is not empty. Marks that would not fit beside
// their character in `shown` start pieces of their own, as marks with nothing to stand on.
HostChar next_host_char(std::string_view text, Unprintable how);

// The columns `text` takes.
uint32_t host_text_width(std::string_view text, Unprintable how = Unprintable::escaped);

// What a text was cut to: bytes [begin, end) of it, `width` columns, and whether it was cut.
enum class Cut : uint8_t {
    keep_start,  // a name: its start shows, the marker after it
    keep_end,    // a path: its end shows, the marker before it
};
struct HostFit {
    std::size_t begin, end;
    uint32_t width;  // of the part kept, the marker not counted
    bool cut;
};
// The marker of a cut text, one column wide.
inline constexpr char cut_marker[] = "\u2026";

// The most of `text` that shows in `columns` columns: all of it, or as much as leaves one column
// for the marker.
HostFit fit_host_text(std::string_view text, uint32_t columns, Cut cut, Unprintable how = Unprintable::escaped);

// `text` into the page and its text cells from (column, row), in `attr`: cut to `columns` with
// the marker where it does not fit, and padded with blanks to exactly `columns` columns. Cells
// past column 80 are not written.
void put_host_text(int column, int row, std::string_view text, int columns, Cut cut, uint8_t attr,
                   Unprintable how = Unprintable::escaped);
// `text` cut to `columns` (at least 1) and centred in them, rounding down, as a box's title is;
// nothing for an empty text.
void put_centred_host_text(int column, int row, int columns, std::string_view text, Cut cut, uint8_t attr);

// Tabs in a file's text reach the next multiple of this many columns.
inline constexpr int tab_columns = 8;
// Columns [skip, skip + columns) of a line of a file, pictured, each tab reaching the next
// multiple of tab_columns, into the page and its text cells from (column, row) in `attr`, padded
// with blanks; a double-width character that either edge cuts shows as a blank.
void put_text_columns(int column, int row, std::string_view line, int skip, int columns, uint8_t attr);
// The column of a file's line where what follows its bytes `start` begins, as put_text_columns
// lays the line out.
int line_columns(std::string_view start);

// The escaped form of `text`, handed to `sink` in pieces, for the report: no length limit.
// Returns the columns it takes (host_text_width's answer, in the same pass).
using TextSink = Action<void(std::string_view)>;
uint32_t escape_host_text(std::string_view text, TextSink sink);

}  // namespace vantro::ui
