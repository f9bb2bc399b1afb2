// What a row of text cells shows, one rule for every host that draws or reads the page: a cell
// that is not plain shows its text only where it is whole (platform.h says when), and otherwise
// its page byte, as a terminal blanks the other half of a double-width character written over.
#pragma once

#include <cstring>

#include "platform/platform.h"

namespace vantro::platform {

// The kind the cell at `column` (0-based) of `row` (that row's `columns` cells) shows as.
inline TextCell::Kind shown_kind(const TextCell* row, int column, int columns) {
    const TextCell& cell = row[column];
    switch (cell.kind) {
    case TextCell::plain: return TextCell::plain;
    case TextCell::glyph: return cell.utf8[0] != '\0' ? TextCell::glyph : TextCell::plain;
    case TextCell::wide:
        return cell.utf8[0] != '\0' && column + 1 < columns && row[column + 1].kind == TextCell::right_half
                   ? TextCell::wide
                   : TextCell::plain;
    case TextCell::right_half:
        return column > 0 && shown_kind(row, column - 1, columns) == TextCell::wide ? TextCell::right_half
                                                                         : TextCell::plain;
    }
    return TextCell::plain;
}

// True when the two cells, of kinds `kind` as shown_kind gave them, show the same text. Plain
// cells are compared by their page bytes, elsewhere.
inline bool same_text(const TextCell& a, const TextCell& b, TextCell::Kind kind) {
    return kind == TextCell::plain || kind == TextCell::right_half ||
           std::strncmp(a.utf8, b.utf8, sizeof a.utf8) == 0;
}

}  // namespace vantro::platform
