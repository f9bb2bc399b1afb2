// The layout rule: DOS's places on its 80 x 25 page, and a larger page's places still on it.
#include <gtest/gtest.h>

#include "ui/layout.h"

namespace vantro::ui {
namespace {

// Calls layout_for once and checks the result field by field against literal numbers, so a change
// to the layout arithmetic that moves anything on the 80 x 25 page shows up under that field's
// name.
TEST(Layout, TheEightyByTwentyFivePageHasDosPlaces) {
    const Layout l = layout_for(80, 25);
    struct Case {
        const char* what;
        int got, want;
    };
    // The wanted numbers depend on each other: the directory list starts at row 7 and is 18 high,
    // so it ends on 7 + 18 - 1 = 24, the last text row. Changing one usually means changing its
    // partner.
    const Case cases[] = {
        {"columns", l.columns, 80},
        {"rows", l.rows, 25},
        {"last text column", l.last_text_column, 79},
        {"last text row", l.last_text_row, 24},
        {"inner column", l.inner_column, 2},
        {"middle offset column", l.middle_offset.column, 0},
        {"middle offset row", l.middle_offset.row, 0},
        {"title column", l.title.column, 26},
        {"title row", l.title.row, 2},
        {"summary column", l.summary.column, 4},
        {"summary row", l.summary.row, 4},
        {"help text column", l.help_text_column, 3},
        {"dialogue column", l.dialogue.column, 3},
        {"dialogue row", l.dialogue.row, 14},
        {"no-scan message column", l.no_scan_message.column, 12},
        {"no-scan message row", l.no_scan_message.row, 15},
        {"no-scan first column", l.no_scan_first_column, 7},
        {"no-scan last column", l.no_scan_last_column, 78},
        {"message box column", l.message_box.column, 37},
        {"message box row", l.message_box.row, 16},
        {"whole path row", l.whole_path_row, 5},
        {"directory header row", l.dir_header_row, 6},
        {"directory marker row", l.dir_marker_row, 7},
        {"directory list height", l.dir_list_height, 18},
        {"file box column", l.file_box.column, 37},
        {"file box row", l.file_box.row, 6},
        {"file box width", l.file_box_width, 41},
        {"file box height", l.file_box_height, 18},
        {"viewer marker row", l.viewer_marker_row, 2},
        {"viewer height", l.viewer_height, 23},
        {"viewer text columns", l.viewer_text_columns, 78},
        {"reading notice column", l.reading_notice.column, 62},
        {"reading notice row", l.reading_notice.row, 2},
        {"viewer help box column", l.viewer_help_box.column, 37},
        {"viewer help box row", l.viewer_help_box.row, 6},
        {"viewer help width", l.viewer_help_width, 43},
        {"viewer help height", l.viewer_help_height, 18},
    };
    // EXPECT_EQ carries on after a mismatch, so one run lists every place that moved.
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// Whatever the size, the lists and the viewer end on the last text row, and every box stands
// inside the frame, so that no screen draws over the frame or off the page.
TEST(Layout, EveryPageKeepsItsListsAndBoxesInsideTheFrame) {
    const struct {
        int columns, rows;
    } sizes[] = {{80, 25}, {81, 26}, {120, 40}, {200, 60}, {500, 200}};
    // No literal places are expected here, only relations between the fields of one layout, so a
    // new size needs nothing but its own entry above.
    for (const auto& size : sizes) {
        const Layout l = layout_for(size.columns, size.rows);
        // The messages below name only the box or nothing at all; the trace adds the page size to
        // each failure.
        SCOPED_TRACE(testing::Message() << size.columns << " x " << size.rows);
        // Rows are counted inclusively, hence the - 1: on 80 x 25 the viewer gives 2 + 23 - 1 =
        // 24.
        EXPECT_EQ(l.dir_marker_row + l.dir_list_height - 1, l.last_text_row);
        EXPECT_EQ(l.viewer_marker_row + l.viewer_height - 1, l.last_text_row);
        EXPECT_EQ(l.inner_column + l.viewer_text_columns - 1, l.last_text_column);
        // The message box's 26 x 3 is written out here rather than read from the layout.
        const struct {
            const char* what;
            Place at;
            int width, height;
        } boxes[] = {
            {"file box", l.file_box, l.file_box_width, l.file_box_height},
            {"viewer help", l.viewer_help_box, l.viewer_help_width, l.viewer_help_height},
            {"message box", l.message_box, 26, 3},
        };
        for (const auto& box : boxes) {
            EXPECT_GE(box.at.column, l.inner_column) << box.what;
            EXPECT_GE(box.at.row, 2) << box.what;
            // The tightest case is the viewer help on 80 columns: 37 + 43 - 1 = 79, exactly the
            // last text column.
            EXPECT_LE(box.at.column + box.width - 1, l.last_text_column) << box.what;
            EXPECT_LE(box.at.row + box.height - 1, l.last_text_row) << box.what;
        }
        // Leaves the notice fourteen columns, its first included: 62 to 75 on the 80-column page.
        EXPECT_LE(l.reading_notice.column + 13, l.last_text_column);
        EXPECT_LE(l.no_scan_last_column, l.last_text_column);
    }
}

}  // namespace
}  // namespace vantro::ui
