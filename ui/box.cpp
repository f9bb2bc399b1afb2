// Pop-up boxes: the cells under a box go to a heap block and come back when it closes.
#include "ui/box.h"

#include <cstring>

#include "platform/platform.h"
#include "ui/border.h"
#include "ui/colours.h"
#include "ui/screen.h"

namespace vantro::ui {

namespace pf = vantro::platform;

namespace {

// A rectangle that reaches past the page would make the row copies read or write bytes that
// are not screen cells, so such a rectangle is never saved or restored.
bool fits_screen(int column, int row, int width, int height) {
    return column >= 1 && row >= 1 && width >= 1 && height >= 1 &&
           column + width - 1 <= pf::screen_columns && row + height - 1 <= pf::screen_rows;
}

uint8_t* cell(int column, int row) {
    return pf::video_memory(ui::video_segment) + cell_offset(column, row);
}

}  // namespace

uint8_t* save_region(uint8_t column, uint8_t row, uint8_t width, uint8_t height) {
    if (!fits_screen(column, row, width, height)) return nullptr;
    const std::size_t line = static_cast<std::size_t>(width) * 2;
    auto* block = static_cast<uint8_t*>(pf::heap_alloc(line * height));
    if (block == nullptr) return nullptr;
    for (uint8_t r = 0; r < height; ++r) std::memcpy(block + r * line, cell(column, row + r), line);
    return block;
}

void restore_region(uint8_t* block, uint8_t column, uint8_t row, uint8_t width, uint8_t height) {
    if (block == nullptr) return;
    if (fits_screen(column, row, width, height)) {
        const std::size_t line = static_cast<std::size_t>(width) * 2;
        for (uint8_t r = 0; r < height; ++r) std::memcpy(cell(column, row + r), block + r * line, line);
    }
    pf::heap_free(block);
}

uint8_t* open_box(uint8_t column, uint8_t row, uint8_t width, uint8_t height, const char* title,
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

void message_box(uint8_t column, uint8_t row, uint8_t width, const char* title, const char* footer,
                 const char* message) {
    const OpenBox box(column, row, width, 3, title, footer, ui::normal_attr);
    if (!box.opened()) return;
    put_centred(column, row + 1, width, message, ui::highlight_attr);
    get_key();
}

OpenBox::OpenBox(uint8_t column, uint8_t row, uint8_t width, uint8_t height, const char* title,
                 const char* footer, uint8_t attr)
    : block_(open_box(column, row, width, height, title, footer, attr)),
      column_(column),
      row_(row),
      width_(width),
      height_(height) {}

OpenBox::~OpenBox() { restore_region(block_, column_, row_, width_, height_); }

}  // namespace vantro::ui
