// The stack of screens, and the page that follows the window.
#include "ui/screen_layers.h"

#include <algorithm>

#include "platform/platform.h"
#include "ui/box.h"

namespace vantro::ui {

namespace pf = vantro::platform;

namespace {

ScreenLayer* top_layer = nullptr;
// The layout the layers were last drawn on, so each can move what it placed from there.
Layout drawn_on = layout_for(pf::pc_page_columns, pf::pc_page_rows);

void on_resize(int columns, int rows) { ScreenLayer::lay_out_again(columns, rows); }

}  // namespace

ScreenLayer::ScreenLayer(Redraw redraw, Keep keep) : redraw_(redraw), keep_(keep), below_(top_layer) {
    top_layer = this;
}

ScreenLayer::~ScreenLayer() { top_layer = below_; }

// Lowest first: down the stack through the calls, each done as they return.
void ScreenLayer::keep_from(ScreenLayer* layer) {
    if (layer == nullptr) return;
    keep_from(layer->below_);
    if (layer->keep_) layer->keep_();
}

void ScreenLayer::redraw_from(ScreenLayer* layer, const Layout& before) {
    if (layer == nullptr) return;
    redraw_from(layer->below_, before);
    if (layer->redraw_) layer->redraw_(before);
}

void ScreenLayer::lay_out_again(int columns, int rows) {
    columns = std::clamp(columns, pf::pc_page_columns, pf::max_page_columns);
    rows = std::clamp(rows, pf::pc_page_rows, pf::max_page_rows);
    if (columns == pf::page_columns() && rows == pf::page_rows()) return;
    keep_from(top_layer);
    const Layout before = drawn_on;
    const Place cursor{pf::console_column(), pf::console_row()};
    pf::set_page_size(columns, rows);
    drawn_on = layout();
    // Where the cursor shows, it stands in a dialogue amid the page (a layer with a field of its
    // own places it again).
    const Place moved = moved_since(cursor, before);
    pf::console_goto(moved.column, moved.row);
    redraw_from(top_layer, before);
}

void lay_out_window() {
    pf::follow_window(&on_resize);
    drawn_on = layout();
}

Place moved_since(Place place, const Layout& before) {
    const Place now = layout().middle_offset;
    return {place.column + now.column - before.middle_offset.column, place.row + now.row - before.middle_offset.row};
}

KeptArea::KeptArea(int column, int row, int height) : at_{column, row}, width_(0), height_(height) {}

KeptArea::~KeptArea() { pf::heap_free(block_); }

void KeptArea::keep() {
    pf::heap_free(block_);
    width_ = layout().last_text_column - at_.column + 1;
    block_ = save_region(at_.column, at_.row, width_, height_);
}

void KeptArea::redraw(const Layout& before) {
    at_ = moved_since(at_, before);
    // Without room for the cells on the heap the area stays blank: nothing else is lost.
    restore_region_part(block_, at_.column, at_.row, width_, height_, layout().last_text_column - at_.column + 1);
    block_ = nullptr;
}

}  // namespace vantro::ui
