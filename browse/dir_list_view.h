// The directory list view: the on-screen report of the last scan.
#pragma once

#include <cstdint>
#include <string_view>

#include "scan/dir_table.h"
#include "ui/list_browser.h"

namespace vantro::browse {

// One opening of the directory list in its mode's shape: which rows it shows, in which order, and
// how they look. The list's frame, footer and keys of movement are the view's, the same for all.
class DirListing {
public:
    virtual ~DirListing() = default;
    virtual int32_t count() const = 0;
    // The header rows above the list (and whatever the listing shows in the frame's edges).
    virtual void put_header() = 0;
    // The row `item`, whole, at (column, row) in `attr`.
    virtual void draw(int32_t item, int16_t column, int16_t row, uint8_t attr) = 0;
    // Enter on `item`: its folder's file list.
    virtual void enter(int32_t item) = 0;
    // The listing's own keys (ui::OnKey); none by default.
    virtual bool on_key(int, ui::ListState&) { return false; }
    // Whether `/` finds a row by its text (item_text's) and the list shows the selection's row
    // number; neither by default.
    virtual bool finds() const { return false; }
    virtual std::string_view item_text(int32_t) const { return {}; }
    virtual const char* footer() const = 0;
    // The page is blanked from this row down when the list closes.
    virtual int first_blanked() const = 0;
    // On a page laid out anew, before the header is put again: the columns taken again for its
    // width, and what the listing shows outside the list. DOS mode's page keeps its size.
    virtual void lay_out() {}
};

// Browses `listing` between its header and the frame's footer until Esc, then blanks its rows.
void browse_dirs(DirListing& listing);

// The run's mode's directory list of `result`.
void view_directories(scan::ScanResult& result);
// DOS mode's: the paths padded to the widest, cut from the left behind "..." where they would push
// the numbers past the last text column; every row as wide as the widest.
void view_dos_directories(scan::ScanResult& result);

}  // namespace vantro::browse
