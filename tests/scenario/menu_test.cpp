// The main menu's selector: keys to the highlighted row and the chosen command.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "tests/scenario/app_steps.h"
#include "tests/scenario/menu_screen.h"
#include "tests/support/headless_host.h"
#include "ui/colours.h"
#include "ui/screen.h"

namespace vantro::app {
namespace {

using test_support::HeadlessHost;
namespace key = ui::key;

// Each case queues its keys, runs the menu once and checks four results: the row returned, the
// keys left, the beeps and the bar on the page.
TEST(MainMenu, KeysToTheChosenRow) {
    struct Case {
        const char* what;
        // Rows count from 0 here, while the page counts from 8, so row 4 stands on page row 12.
        // The value 9 lies beyond the five rows on purpose.
        uint8_t initial;
        std::vector<int> keys;  // all of them are read
        uint8_t chosen;
        int beeps;
    };
    // For example, two Spaces from row 1 pass row 2 and reach row 3, which Enter then chooses,
    // without a beep.
    const Case cases[] = {
        {"Enter takes the first highlight", 0, {key::enter}, 0, 0},
        {"Up on the first row wraps to the last", 0, {key::up, key::enter}, 4, 0},
        {"Down on the last row wraps to the first", 4, {key::down, key::enter}, 0, 0},
        {"Space moves down and wraps", 4, {key::space, key::enter}, 0, 0},
        {"Space moves down", 1, {key::space, key::space, key::enter}, 3, 0},
        {"Home goes to the first row", 3, {key::home, key::enter}, 0, 0},
        {"PgUp goes to the first row", 3, {key::pgup, key::enter}, 0, 0},
        {"End goes to the last row", 1, {key::end, key::enter}, 4, 0},
        {"PgDn goes to the last row", 1, {key::pgdn, key::enter}, 4, 0},
        {"Left moves like Up", 2, {key::left, key::enter}, 1, 0},
        {"Left wraps like Up", 0, {key::left, key::enter}, 4, 0},
        {"Right moves like Down", 2, {key::right, key::enter}, 3, 0},
        {"Right wraps like Down", 4, {key::right, key::enter}, 0, 0},
        {"lower-case q chooses Quit at once", 0, {'q'}, 4, 0},
        {"lower-case h chooses Help at once", 0, {'h'}, 3, 0},
        {"upper-case V chooses View Report at once", 4, {'V'}, 1, 0},
        {"s and g choose from anywhere", 2, {'g'}, 0, 0},
        {"a hot key after moving", 0, {key::down, 's'}, 2, 0},
        {"Esc, Tab and Backspace only beep", 2, {key::esc, key::tab, key::backspace, key::enter}, 2, 3},
        {"a letter that is no hot key beeps", 1, {'x', 'X', key::enter}, 1, 2},
        {"an extended key that the menu does not know beeps", 3, {key::f1, key::ins, key::enter}, 3, 2},
        {"a glyph byte beyond 127 beeps", 0, {0xE8, key::enter}, 0, 1},
        {"an initial row beyond the table starts at the first", 9, {key::enter}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new host for each case, so that no key, beep or bar left by the case before counts in
        // this one.
        HeadlessHost host;
        // The keys must be queued before the call, because run_menu reads them on this same thread
        // and returns only once a row is chosen.
        for (int k : c.keys) host.press(k);
        const uint8_t chosen = run_menu(main_menu, main_menu_count, c.initial, ui::normal_attr, ui::highlight_attr);
        EXPECT_EQ(chosen, c.chosen);
        // A menu that returned too early, say on the first Tab, would leave keys behind and fail
        // here.
        EXPECT_EQ(host.keys_left(), 0u);
        EXPECT_EQ(host.beeps(), c.beeps);
        // The bar stands on the chosen row, on no other.
        EXPECT_EQ(test_support::highlighted_menu_rows(host), std::vector<int>{8 + c.chosen});
    }
}

TEST(MainMenu, HotKeyChoosesWithoutWaitingForEnter) {
    HeadlessHost host;
    // The Enter is a spare key: it must still be queued after q has chosen row 4.
    host.press({'q', key::enter});
    EXPECT_EQ(run_menu(main_menu, main_menu_count, 0, ui::normal_attr, ui::highlight_attr), 4);
    EXPECT_EQ(host.keys_left(), 1u);
}

TEST(MainMenu, DrawsItsLabelsAsBars) {
    HeadlessHost host;
    host.press(key::enter);
    // Starting at row 1 with Enter alone keeps the highlight on page row 9.
    run_menu(main_menu, main_menu_count, 1, ui::normal_attr, ui::highlight_attr);
    const char* labels[] = {" Get New Drive, Directory ", "        View Report       ",
                            "    Save Report To File   ", "           Help           ",
                            "       Quit Program       "};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(host.text_at(26, 8 + i, 26), labels[i]);
        // attrs_are takes the row first and then both end columns, whereas text_at takes column,
        // row and length; 26 characters from column 26 end at 51.
        EXPECT_TRUE(host.attrs_are(8 + i, 26, 51, i == 1 ? ui::highlight_attr : ui::normal_attr)) << i;
    }
    // Nothing beside the bars.
    EXPECT_EQ(host.attr_at(25, 9), 0x07);
    EXPECT_EQ(host.attr_at(52, 9), 0x07);
}

TEST(MainMenu, HidesTheCursorWhileItRuns) {
    HeadlessHost host;
    const uint16_t shape = host.cursor_shape();
    // Starts false, so the test also fails if the step below never runs.
    bool hidden_while_waiting = false;
    // The hidden cursor can be observed only during the run, so the look at it goes in together
    // with the Enter that ends the menu.
    test_support::AppSteps steps(host, {{[&] { hidden_while_waiting = host.cursor_hidden(); }, key::enter}});
    run_menu(main_menu, main_menu_count, 0, ui::normal_attr, ui::highlight_attr);
    EXPECT_TRUE(hidden_while_waiting);
    EXPECT_EQ(host.cursor_shape(), shape);
}

}  // namespace
}  // namespace vantro::app
