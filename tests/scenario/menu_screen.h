// Where the main menu's highlight stands on the headless host's page: the menu's rows are 8 to
// 12, each label filling columns 26 to 51.
#pragma once

#include <vector>

#include "tests/support/headless_host.h"
#include "ui/colours.h"

namespace vantro::test_support {

// The menu rows whose whole label stands in ui::highlight_attr. `scrolled` is how many lines the
// page has moved up since the menu was drawn; the rows are still named as the menu drew them.
inline std::vector<int> highlighted_menu_rows(const HeadlessHost& host, int scrolled = 0) {
    std::vector<int> rows;
    for (int row = 8; row <= 12; ++row)
        if (host.attrs_are(row - scrolled, 26, 51, ui::highlight_attr)) rows.push_back(row);
    return rows;
}

// The first of them, or 0 when there is none.
inline int highlighted_menu_row(const HeadlessHost& host, int scrolled = 0) {
    const std::vector<int> rows = highlighted_menu_rows(host, scrolled);
    return rows.empty() ? 0 : rows.front();
}

}  // namespace vantro::test_support
