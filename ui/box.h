// Pop-up boxes: a framed rectangle over the screen whose cells are saved first and given back
// when the box closes. Boxes close in the reverse order of opening.
#pragma once

#include <cstdint>

#include "ui/action.h"
#include "ui/layout.h"

namespace vantro::ui {

// The shared message texts; each carries one blank at either end.
inline constexpr const char out_of_memory_text[] = " Out of memory ";
inline constexpr const char out_of_disk_text[] = " Out of disk space ";
// A folder that no descriptor could be had for (the host's limit of open files, below what the
// program can work with).
inline constexpr const char too_many_open_files_text[] = " Too many open files ";

// Copies the rectangle's cells into a new heap block (width * height * 2 bytes, row by row, and
// in Linux mode its text cells after them); null when the heap has no room. The caller owns the
// block until restore_region takes it.
uint8_t* save_region(int column, int row, int width, int height);
// Writes the block back to the same rectangle (the part of it on the page, when the page has
// shrunk since) and frees it; a null block does nothing.
void restore_region(uint8_t* block, int column, int row, int width, int height);
// The same for the first `shown_width` columns of the rectangle only.
void restore_region_part(uint8_t* block, int column, int row, int width, int height, int shown_width);
// Saves the rectangle and draws the framed box with its centred title and footer, all in `attr`.
// Returns the saved block (close the box with restore_region), or null when nothing was drawn.
uint8_t* open_box(int column, int row, int width, int height, const char* title,
                  const char* footer, uint8_t attr);
// Where a message box's top left corner stands on a page laid out anew. Empty: moved as the
// middle of the page moves, as the boxes DOS puts amid its page are.
using BoxPlace = Action<Place()>;
// A three-row box with `message` highlighted in its middle, closed by any key. Shows nothing and
// waits for nothing when the heap cannot hold the cells under it.
void message_box(int column, int row, int width, const char* title, const char* footer,
                 const char* message, BoxPlace place = {});

// Linux mode: a host path as the title in the top edge of the box at (column, row) of `width`,
// its end shown and centred with at least one cell of the edge left either side.
void put_host_title(int column, int row, int width, const char* host_path);
// message_box with a host path for its title, put as put_host_title puts it, and no footer.
void host_message_box(int column, int row, int width, const char* host_title, const char* message,
                      BoxPlace place = {});

// Sole owner of one saved rectangle: gives its cells back when it leaves scope (nothing when
// the heap could not hold them).
class SavedRegion {
public:
    SavedRegion(int column, int row, int width, int height);
    ~SavedRegion();
    SavedRegion(const SavedRegion&) = delete;
    SavedRegion& operator=(const SavedRegion&) = delete;
    // On a page laid out anew, with the screens beneath drawn again: the cells kept are of a page
    // that is gone, so the rectangle's cells are kept afresh where it now stands.
    void save_again(int column, int row, int width, int height);

private:
    uint8_t* block_;
    int column_, row_, width_, height_;
};

// Sole owner of one open box (or saved region): restores it when it leaves scope. The title
// and footer must outlive it.
class OpenBox {
public:
    OpenBox(int column, int row, int width, int height, const char* title,
            const char* footer, uint8_t attr);
    ~OpenBox();
    OpenBox(const OpenBox&) = delete;
    OpenBox& operator=(const OpenBox&) = delete;
    bool opened() const { return block_ != nullptr; }
    // On a page laid out anew, with the screens beneath drawn again: the box opened afresh where
    // it now stands (the cells it kept are of a page that is gone). False when it could not be.
    bool open_again(int column, int row, int width, int height);

private:
    uint8_t* block_;
    int column_, row_, width_, height_;
    const char* title_;
    const char* footer_;
    uint8_t attr_;
};

}  // namespace vantro::ui
