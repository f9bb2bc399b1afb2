// Pop-up boxes: the cells under a box go to a heap block and come back when it closes.
#include "ui/box.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "ui/border.h"
#include "ui/colours.h"
#include "ui/host_text.h"
#include "ui/layout.h"
#include "ui/mode.h"
#include "ui/screen_layers.h"
#include "ui/screen.h"

namespace vantro::ui {

namespace pf = vantro::platform;

namespace {

// A rectangle that reaches past the page would make the row copies read or write bytes that
// are not screen cells, so such a rectangle is never saved or restored.
bool fits_screen(int column, int row, int width, int height) {
    return column >= 1 && row >= 1 && width >= 1 && height >= 1 &&
           column - 1 <= pf::page_columns() - width && row - 1 <= pf::page_rows() - height;
}

uint8_t* cell(int column, int row) {
    return pf::video_memory(ui::video_segment) + cell_offset(column, row);
}

pf::TextCell* text_cell(int column, int row) {
    return pf::video_text_cells(ui::video_segment) + cell_offset(column, row) / 2;
}

// The block's layout: the rectangle's cells row by row, then in Linux mode its text cells row by
// row (in DOS mode every text cell is plain, so none are kept).
struct RegionLayout {
    std::size_t line;        // bytes of one row of cells
    std::size_t text_line;   // bytes of one row of text cells, 0 in DOS mode
    std::size_t text_start;  // where the text cells begin
    std::size_t size;

    RegionLayout(int width, int height)
        : line(static_cast<std::size_t>(width) * 2),
          text_line(ui_mode().boxes_keep_text_cells ? static_cast<std::size_t>(width) * sizeof(pf::TextCell) : 0),
          text_start(line * static_cast<std::size_t>(height)),
          size((line + text_line) * static_cast<std::size_t>(height)) {}
};

}  // namespace

uint8_t* save_region(int column, int row, int width, int height) {
    if (!fits_screen(column, row, width, height)) return nullptr;
    const RegionLayout layout(width, height);
    auto* block = static_cast<uint8_t*>(pf::heap_alloc(layout.size));
    if (block == nullptr) return nullptr;
    for (int r = 0; r < height; ++r) {
        const auto at = static_cast<std::size_t>(r);
        std::memcpy(block + at * layout.line, cell(column, row + r), layout.line);
        std::memcpy(block + layout.text_start + at * layout.text_line, text_cell(column, row + r), layout.text_line);
    }
    return block;
}

void restore_region(uint8_t* block, int column, int row, int width, int height) {
    restore_region_part(block, column, row, width, height, width);
}

void restore_region_part(uint8_t* block, int column, int row, int width, int height, int shown_width) {
    if (block == nullptr) return;
    // On a page smaller than the one the cells came from, the part that still fits.
    shown_width = std::min({width, shown_width, pf::page_columns() - column + 1});
    const int shown_height = std::min(height, pf::page_rows() - row + 1);
    if (fits_screen(column, row, shown_width, shown_height)) {
        const RegionLayout layout(width, height);
        const RegionLayout shown(shown_width, shown_height);
        for (int r = 0; r < shown_height; ++r) {
            const auto at = static_cast<std::size_t>(r);
            std::memcpy(cell(column, row + r), block + at * layout.line, shown.line);
            std::memcpy(text_cell(column, row + r), block + layout.text_start + at * layout.text_line, shown.text_line);
        }
    }
    pf::heap_free(block);
}

uint8_t* open_box(int column, int row, int width, int height, const char* title,
                  const char* footer, uint8_t attr) {
    // A frame needs both corners on each border row and both border rows.
    if (width < 2 || height < 2) return nullptr;
    uint8_t* block = save_region(column, row, width, height);
    if (block == nullptr) return nullptr;
    draw_border(column, row, width, height, attr);
    put_centred(column, row, width, title, attr);
    put_centred(column, row + height - 1, width, footer, attr);
    return block;
}

namespace {

// A message box's middle row, then the key that closes it. On a page laid out anew the box
// stands where DOS puts it amid the page, and `title` (when given) puts a host title again.
void show_message(OpenBox& box, Place at, int width, const char* message, const BoxPlace& place,
                  void (*title)(int column, int row, int width, const char* text), const char* title_text) {
    const auto put = [&] {
        if (title != nullptr) title(at.column, at.row, width, title_text);
        put_centred(at.column, at.row + 1, width, message, ui::highlight_attr);
    };
    const auto redraw = [&](const Layout& before) {
        at = place ? place() : moved_since(at, before);
        if (box.open_again(at.column, at.row, width, 3)) put();
    };
    const ScreenLayer layer(redraw);
    put();
    get_message_key();
}

}  // namespace

void message_box(int column, int row, int width, const char* title, const char* footer,
                 const char* message, BoxPlace place) {
    OpenBox box(column, row, width, 3, title, footer, ui::normal_attr);
    if (box.opened()) show_message(box, {column, row}, width, message, place, nullptr, nullptr);
}

void put_host_title(int column, int row, int width, const char* host_path) {
    put_centred_host_text(column + 2, row, width - 4, host_path, Cut::keep_end, ui::normal_attr);
}

void host_message_box(int column, int row, int width, const char* host_title, const char* message,
                      BoxPlace place) {
    OpenBox box(column, row, width, 3, "", "", ui::normal_attr);
    if (box.opened()) show_message(box, {column, row}, width, message, place, put_host_title, host_title);
}

SavedRegion::SavedRegion(int column, int row, int width, int height)
    : block_(save_region(column, row, width, height)), column_(column), row_(row), width_(width), height_(height) {}

SavedRegion::~SavedRegion() { restore_region(block_, column_, row_, width_, height_); }

void SavedRegion::save_again(int column, int row, int width, int height) {
    pf::heap_free(block_);
    block_ = save_region(column, row, width, height);
    column_ = column;
    row_ = row;
    width_ = width;
    height_ = height;
}

OpenBox::OpenBox(int column, int row, int width, int height, const char* title,
                 const char* footer, uint8_t attr)
    : block_(open_box(column, row, width, height, title, footer, attr)),
      column_(column),
      row_(row),
      width_(width),
      height_(height),
      title_(title),
      footer_(footer),
      attr_(attr) {}

OpenBox::~OpenBox() { restore_region(block_, column_, row_, width_, height_); }

bool OpenBox::open_again(int column, int row, int width, int height) {
    // A box that never opened has nothing under it to give back, and stays shut.
    if (block_ == nullptr) return false;
    pf::heap_free(block_);
    block_ = open_box(column, row, width, height, title_, footer_, attr_);
    column_ = column;
    row_ = row;
    width_ = width;
    height_ = height;
    return block_ != nullptr;
}

}  // namespace vantro::ui
