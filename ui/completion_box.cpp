// The folders in rows of equal cells, as a shell lists them, in a box centred on the page.
#include "ui/completion_box.h"

#include <algorithm>
#include <cstring>

#include "ui/box.h"
#include "ui/colours.h"
#include "ui/folder_completion.h"
#include "ui/host_text.h"
#include "ui/layout.h"
#include "ui/screen.h"
#include "ui/screen_layers.h"
#include "ui/text.h"

namespace vantro::ui {

namespace {

// Where the names stand: `across` cells of `cell` columns on each of `rows` rows.
struct Grid {
    int cell, across, rows;
    int shown() const { return across * rows; }
};

Grid grid_for(std::string_view typed, int count) {
    const Layout& page = layout();
    const int widest_inside = page.columns - 6;  // a cell's blank either side, the box's sides
    uint32_t widest = 1;
    const auto measure = [&widest](std::string_view name) {
        widest = std::max(widest, host_text_width(name));
        return true;
    };
    list_completions(typed, measure);
    const int cell = static_cast<int>(std::min<uint32_t>(widest, static_cast<uint32_t>(widest_inside))) + 2;
    const int across = std::clamp((page.columns - 4) / cell, 1, count);
    const int rows = std::min((count + across - 1) / across, page.rows - 6);
    return {cell, across, rows};
}

// The box's place and size for the grid, centred on the page and off the field's row; the footer
// says when the page holds fewer names than there are.
struct Placed {
    Grid grid;
    int column, row, width, height;
};

Placed place_box(std::string_view typed, int count, int field_row, const char* title, char (&footer)[48]) {
    const Grid grid = grid_for(typed, count);
    if (grid.shown() < count) {
        format_text(footer, sizeof footer, " the first %d ", grid.shown());
    } else {
        footer[0] = '\0';
    }
    const Layout& page = layout();
    const int width = std::max(grid.across * grid.cell + 2, static_cast<int>(std::max(std::strlen(title), std::strlen(footer))) + 4);
    const int height = grid.rows + 2;
    const int column = (page.columns - width) / 2 + 1;
    int row = (page.rows - height) / 2 + 1;
    if (row <= field_row && field_row < row + height) row = std::max(field_row - height, 1);
    return {grid, column, row, width, height};
}

void put_names(std::string_view typed, const Placed& box) {
    int at = 0;
    const auto put = [&](std::string_view name) {
        put_host_text(box.column + 2 + at % box.grid.across * box.grid.cell, box.row + 1 + at / box.grid.across, name,
                      box.grid.cell - 1, Cut::keep_start, ui::normal_attr);
        return ++at < box.grid.shown();
    };
    list_completions(typed, put);
}

}  // namespace

platform::BiosKey show_completions(std::string_view typed, int count, int field_row) {
    char title[32], footer[48];
    format_text(title, sizeof title, " %d folders ", count);
    Placed at = place_box(typed, count, field_row, title, footer);
    show_cursor(0);
    OpenBox box(at.column, at.row, at.width, at.height, title, footer, ui::normal_attr);
    if (box.opened()) put_names(typed, at);
    // On a page laid out anew: as many names as it holds, centred again, off the field's new row.
    const auto redraw = [&](const Layout& before) {
        field_row = moved_since({1, field_row}, before).row;
        at = place_box(typed, count, field_row, title, footer);
        if (box.open_again(at.column, at.row, at.width, at.height)) put_names(typed, at);
    };
    const ScreenLayer layer(redraw);
    return platform::bios_read_key();
}

}  // namespace vantro::ui
