// The list browser over a fake list whose rows record how they were drawn: moves, paging,
// scrolling, the two-row repaint, the horizontal offset, the markers and the actions.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "tests/scenario/key_script.h"
#include "tests/support/headless_host.h"
#include "tests/support/stepping_host.h"
#include "ui/list_browser.h"
#include "ui/screen.h"

namespace vantro::ui {
namespace {

using test_support::HeadlessHost;
using test_support::Script;
using test_support::SteppingHost;

constexpr int list_column = 2;
// The upper marker's row. The list's rows start one below it, so with sixteen rows shown they take
// rows 4 to 19 and the lower marker lands on row 20.
constexpr int marker_row = 3;
// The two attributes differ so that a recorded draw tells from its attribute alone whether the row
// was the highlighted one.
constexpr uint8_t hi = 0x4F;
constexpr uint8_t lo = 0x1F;

// One call of the row drawer, kept in call order. The order matters: in a two-row repaint the
// selected row is expected first.
struct Draw {
    int item, column, row, offset;
    uint8_t attr;
};

// What the actions saw, handed to the browser with the call.
struct Record {
    // Grows over the whole browse; the wait callback cuts it into passes.
    std::vector<Draw> draws;
    std::vector<int> entered;
    int helped = 0;
};

// What one run of the browser gave back. The two vectors grow together, one entry for each wait,
// so the last pass is what was drawn just before the closing key was read.
struct Browse {
    // The value browse_list returned, which the tests expect to be the item selected when the list
    // closed.
    int32_t result;
    std::vector<std::vector<Draw>> passes;  // the rows drawn before each wait for a key
    std::vector<bool> hidden;               // the cursor at each wait
};

// Drives the real browse_list with callbacks that note their arguments and write nothing to the
// page. Whatever changes on the host's screen during a browse therefore comes from the browser
// itself, which is what lets the marker tests read the page.
class ListBrowserTest : public ::testing::Test {
protected:
    // Browses `count` items with the keys and then Esc. A `lazy` list makes known only as many
    // items as the browser asks for, `asked` the most it asked for.
    Browse browse(int count, int height, const std::vector<int>& keys, bool lazy = false, OnKey on_key = {}) {
        // A test may browse several times on one fixture. The draws must start from empty, because
        // `seen` below starts at 0 and indexes into them.
        record = {};
        std::vector<int> then_esc = keys;
        then_esc.push_back(key::esc);
        SteppingHost stepper(host, then_esc);
        Browse run;
        // How many of the recorded draws already belong to a pass.
        std::size_t seen = 0;
        stepper.on_wait = [&] {
            // The new pass is the tail of the draws since the last wait: with 16 drawn before the
            // first wait and 18 by the second, it holds the draws at 16 and 17. Nothing drawn
            // gives an empty pass, and draws after the last wait enter no pass.
            run.passes.emplace_back(record.draws.begin() + static_cast<long>(seen), record.draws.end());
            seen = record.draws.size();
            run.hidden.push_back(host.cursor_hidden());
        };
        const auto draw = [this](int32_t item, int16_t column, int16_t row, int16_t offset, uint8_t attr) {
            record.draws.push_back({item, column, row, offset, attr});
        };
        const auto enter = [this](int32_t item) { record.entered.push_back(item); };
        const auto help = [this] { ++record.helped; };
        const auto reach = [this, count](int32_t wanted) {
            // Noted before the cut to `count`, so a request far past the end, such as INT32_MAX
            // for End, can still be told from one that stopped at the last item.
            asked = std::max(asked, wanted);
            // An answer smaller than `wanted` means that the list ends there.
            return std::min(wanted, static_cast<int32_t>(count));
        };
        asked = 0;
        // The height takes in both marker rows, so 18 leaves 16 for items. A lazy list starts at a
        // count of 0 and learns its length through `reach`; a whole one gets its count at once and
        // an empty `reach`.
        run.result = browse_list({.column = list_column,
                                  .marker_row = marker_row,
                                  .height = static_cast<int16_t>(height),
                                  .count = lazy ? 0 : count,
                                  .highlight_attr = hi,
                                  .normal_attr = lo,
                                  .draw_row = draw,
                                  .on_enter = enter,
                                  .on_help = help,
                                  .reach = lazy ? ReachItems(reach) : ReachItems(),
                                  .on_key = on_key});
        return run;
    }

    // Shared by the browses of one test, so the page keeps what an earlier browse left on it.
    HeadlessHost host;
    Record record;
    int32_t asked = 0;
};

// Every row drawn stays inside the list and the window, with exactly one highlighted row a pass.
void expect_sound_passes(const Browse& run, int count, int rows) {
    // `rows` is the number of items the window can show, already cut to the count. A pass may be
    // empty, and then no highlight is expected; a two-row repaint still needs exactly one.
    for (const auto& pass : run.passes) {
        int highlighted = 0;
        for (const Draw& d : pass) {
            EXPECT_GE(d.item, 0);
            EXPECT_LT(d.item, count);
            EXPECT_GE(d.row, marker_row + 1);
            EXPECT_LE(d.row, marker_row + rows);
            EXPECT_EQ(d.column, list_column);
            if (d.attr == hi) ++highlighted;
        }
        EXPECT_EQ(highlighted, pass.empty() ? 0 : 1);
    }
}

// The last pass of `repainted` rows shows the selection highlighted where the window's top and
// the offset put it.
void expect_selected(const std::vector<Draw>& last, int top, int selection, int offset, int repainted) {
    // The highlighted row comes first in a two-row repaint, the old one after it.
    const Draw& selected = repainted == 2 ? last.front() : last[static_cast<std::size_t>(selection - top)];
    EXPECT_EQ(selected.item, selection);
    EXPECT_EQ(selected.attr, hi);
    // The top is worked back from where the selection was drawn: item 99 on row 19 stands 15 rows
    // below the first list row, so the window starts at 84.
    EXPECT_EQ(selected.item - (selected.row - marker_row - 1), top);
    EXPECT_EQ(selected.offset, offset);
}

// Each case plays its keys and checks the last pass: the window's top, the selection, the offset
// and how many rows were repainted, 2 for a move inside the window and all shown rows otherwise.
TEST_F(ListBrowserTest, KeySequences) {
    using namespace key;
    struct Case {
        const char* name;
        int count, height;
        std::vector<int> keys;
        int top, selection, offset, repainted;
    };
    // Five pages of 16 from item 0 bring both the top and the selection to 80.
    const Script to80 = Script().times(pgdn, 5);
    // Gives each case a fresh copy to extend, so the shared five-page script stays as it is.
    const auto then = [&to80] { return Script(to80); };
    const auto repeat = [](int code, std::size_t times) { return Script().times(code, times).codes(); };
    // With 100 items and 16 rows the top goes no further than 84. PgDn from 80 thus gives top 84
    // but selection 96, and from 83 it gives 99. Sideways, each Right adds 8 up to 177: 23 presses
    // would make 184 and stop at 177, from where 22 Lefts of 8 leave 1.
    const Case cases[] = {
        {"5 items show at once", 5, 18, {}, 0, 0, 0, 5},
        {"5 items: PgDn to the last", 5, 18, {pgdn}, 0, 4, 0, 5},
        {"5 items: PgDn then PgUp", 5, 18, {pgdn, pgup}, 0, 0, 0, 5},
        {"height - 2 items: End", 16, 18, {end}, 0, 15, 0, 16},
        {"100: the first page", 100, 18, {}, 0, 0, 0, 16},
        {"100: End shows 84 to 99", 100, 18, {end}, 84, 99, 0, 16},
        {"100: Home after End", 100, 18, {end, home}, 0, 0, 0, 16},
        {"100: PgDn from 0", 100, 18, {pgdn}, 16, 16, 0, 16},
        {"100: PgDn to 80", 100, 18, to80.codes(), 80, 80, 0, 16},
        {"100: PgDn from 80", 100, 18, then().key(pgdn).codes(), 84, 96, 0, 16},
        {"100: Down to 83 inside the window", 100, 18, then().times(down, 3).codes(), 80, 83, 0, 2},
        {"100: PgDn from 83", 100, 18, then().times(down, 3).key(pgdn).codes(), 84, 99, 0, 16},
        {"100: PgUp from 20", 100, 18, Script{pgdn}.times(down, 4).key(pgup).codes(), 4,
         4, 0, 16},
        {"100: PgUp from 16", 100, 18, {pgdn, pgup}, 0, 0, 0, 16},
        {"Down inside the window repaints two rows", 100, 18, {down}, 0, 1, 0, 2},
        {"Down from the window's last row scrolls", 100, 18, repeat(down, 16), 1, 16, 0, 16},
        {"Up inside the window repaints two rows", 100, 18, {down, down, up}, 0, 1, 0, 2},
        {"Up from the window's first row scrolls", 100, 18, {pgdn, up}, 15, 15, 0, 16},
        {"Up at the first item repaints in full", 100, 18, {up}, 0, 0, 0, 16},
        {"Down at the last item repaints in full", 100, 18, {end, down}, 84, 99, 0, 16},
        {"Right 23 times stops at 177", 100, 18, repeat(right, 23), 0, 0, 177, 16},
        {"Left from 177", 100, 18, Script().times(right, 23).key(left).codes(), 0, 0, 169, 16},
        {"Left from 177 reaches 1, then 0", 100, 18, Script().times(right, 23).times(left, 22).codes(), 0, 0, 1,
         16},
        {"Left stops at 0", 100, 18, Script().times(right, 23).times(left, 24).codes(), 0, 0, 0, 16},
        {"Ctrl-Left", 100, 18, {right, right, ctrl_left}, 0, 0, 0, 16},
        {"Home keeps the offset", 100, 18, {right, end, home}, 0, 0, 8, 16},
        {"Ctrl-Home", 100, 18, {end, right, ctrl_home}, 0, 0, 0, 16},
        {"an unknown key repaints in full", 100, 18, {down, 'x'}, 0, 1, 0, 16},
        {"Enter repaints in full, selection kept", 100, 18, {down, down, enter}, 0, 2, 0, 16},
        {"the offset reaches the drawer", 3, 18, {right, down}, 0, 1, 8, 2},
    };
    // Each case on its own, so that a case that fails its checks leaves the others to run.
    const auto check = [this](const Case& c) {
        SCOPED_TRACE(c.name);
        const Browse run = browse(c.count, c.height, c.keys);
        // Two of the height's rows are the markers'. A height of 18 shows 16 items, or all 5 of a
        // list of 5.
        const int rows = std::min(c.height - 2, c.count);
        expect_sound_passes(run, c.count, rows);
        // One wait for each key and one more for the closing Esc. A different count would mean
        // that the last pass belongs to some other key.
        ASSERT_EQ(run.passes.size(), c.keys.size() + 1);
        const auto& last = run.passes.back();
        // Stops the case here on a mismatch, since the checks below index into the pass by its
        // expected size.
        ASSERT_EQ(static_cast<int>(last.size()), c.repainted);
        expect_selected(last, c.top, c.selection, c.offset, c.repainted);
        // The second row of the pair is the one the highlight left, drawn back in the normal
        // attribute.
        if (c.repainted == 2) {
            EXPECT_EQ(last.back().attr, lo);
        }
        // A full repaint goes from the window's top downwards without gaps, so draw k shows item
        // top + k.
        if (c.repainted == rows) {
            for (int k = 0; k < rows; ++k)
                EXPECT_EQ(last[static_cast<std::size_t>(k)].item, c.top + k);
        }
        EXPECT_EQ(run.result, c.selection);
    };
    for (const Case& c : cases) check(c);
}

TEST_F(ListBrowserTest, MarkersShowWhereItemsLieBeyondTheWindow) {
    // The three texts are all nine characters long, so a blank wipes a marker completely when
    // there is nothing more to show that way.
    const std::string up_more = " \x18 More \x18", down_more = " \x19 More \x19", blank(9, ' ');
    struct Case {
        int count;
        std::vector<int> keys;
        std::string upper, lower;
        int lower_row;
    };
    // The lower marker follows the last item shown rather than the window's full height: 5 items
    // put it at marker_row + 6, 16 or more at marker_row + 17, and an empty list right under the
    // upper one.
    const Case cases[] = {
        {5, {}, blank, blank, marker_row + 6},
        {16, {key::end}, blank, blank, marker_row + 17},
        {100, {}, blank, down_more, marker_row + 17},
        {100, {key::pgdn}, up_more, down_more, marker_row + 17},
        {100, {key::end}, up_more, blank, marker_row + 17},
        {0, {}, blank, blank, marker_row + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Fills the rows with a character and an attribute the markers don't use, so that a cell
        // left unwritten shows up. It also wipes the markers of the case before.
        for (int row = marker_row; row <= 25; ++row)
            put_text(1, static_cast<uint16_t>(row), std::string(80, '#').c_str(), 0x07);
        browse(c.count, 18, c.keys);
        EXPECT_EQ(host.text_at(list_column, marker_row, 9), c.upper);
        EXPECT_EQ(host.text_at(list_column, c.lower_row, 9), c.lower);
        // The attribute is checked for blanks too: a blank marker has to be drawn, not skipped.
        EXPECT_TRUE(host.attrs_are(marker_row, list_column, list_column + 8, lo));
        EXPECT_TRUE(host.attrs_are(c.lower_row, list_column, list_column + 8, lo));
        // Nine cells each, nothing either side of them.
        for (int row : {marker_row, c.lower_row}) {
            EXPECT_EQ(host.text_at(list_column - 1, row, 1), "#");
            EXPECT_EQ(host.text_at(list_column + 9, row, 1), "#");
        }
        // The row under the lower marker keeps its filler, so a short list leaves the rest of the
        // window's area alone.
        EXPECT_EQ(host.text_at(list_column, c.lower_row + 1, 9), std::string(9, '#'));
    }
}

TEST_F(ListBrowserTest, AnEmptyListDrawsNothingAndNeverCallsEnter) {
    using namespace key;
    // Moves, paging, Enter and the offset keys all run with no item to act on. F1 comes last and
    // still has to reach the help action, and the selection returned is 0, not a negative number.
    const Browse run =
        browse(0, 18, {down, up, pgdn, pgup, end, home, enter, ctrl_home, right, f1});
    EXPECT_TRUE(record.draws.empty());
    EXPECT_TRUE(record.entered.empty());
    EXPECT_EQ(record.helped, 1);
    EXPECT_EQ(run.result, 0);
}

TEST_F(ListBrowserTest, EnterAndF1GoToTheActions) {
    const Browse run =
        browse(100, 18, {key::pgdn, key::down, key::enter, key::f1, key::end, key::enter});
    // PgDn goes to 16 and Down to 17 for the first Enter; End goes to 99 for the second. F1 in
    // between leaves the selection alone.
    EXPECT_EQ(record.entered, (std::vector<int>{17, 99}));
    EXPECT_EQ(record.helped, 1);
    EXPECT_EQ(run.result, 99);
}

TEST_F(ListBrowserTest, CursorHiddenWhileBrowsingAndShownOnReturn) {
    // Taken before the browse, as the browser must restore the shape as well as show the cursor
    // again.
    const uint16_t shape = host.cursor_shape();
    const Browse run = browse(10, 18, {key::down, key::down});
    for (bool hidden : run.hidden) EXPECT_TRUE(hidden);
    EXPECT_FALSE(host.cursor_hidden());
    EXPECT_EQ(host.cursor_shape(), shape);
    EXPECT_EQ(run.result, 2);
}

// The action gets each key before the list does and may change the state in place. Returning true
// takes the key; the browser then brings the state back into range and chooses the repaint.
// Returning false leaves the key to the list's own handling.
TEST_F(ListBrowserTest, AViewsKeyActionMovesOrChangesTheListAndLeavesOtherKeysToIt) {
    using namespace key;
    // What the action saw last, and what each key makes it do.
    ListState seen{};
    const auto on_key = [&seen](int code, ListState& state) {
        // Copied before the key changes anything, so `seen` holds the state the last key found,
        // not the one it made.
        seen = state;
        switch (code) {
        case 'x': state.selection = 50; break;      // out of the window
        case 'w': state.selection += 5; break;      // inside it
        case right: ++state.selection; break;       // one of the list's own, taken over
        case 'r': state.redraw = true; break;
        case 'c': state.count = 5; break;           // the list shrank under the selection
        case 'o': state.offset = 300; break;
        case 'f':                                   // the window moved, the selection with it
            state.first_shown = 60;
            state.selection = 70;
            break;
        case 'q': state.close = true; break;
        default: return false;
        }
        return true;
    };
    struct Case {
        const char* name;
        std::vector<int> keys;
        // `waits` counts the keys read, the closing Esc included. It is given apart from the keys
        // because a close leaves some of them unread.
        int top, selection, offset, repainted, waits;
    };
    // A selection set beyond the window scrolls just far enough: 50 lands on the last of 16 rows,
    // so the top is 50 - 15 = 35. When the count then drops to 5, the selection becomes 4 and the
    // top 0. In the close case the last pass is the two-row repaint after 'w', as 'q' ends the
    // browse before another wait.
    const Case cases[] = {
        {"a used key moves the selection past the window", {'x'}, 35, 50, 0, 16, 2},
        {"a used key moves it inside the window: two rows", {'w'}, 0, 5, 0, 2, 2},
        {"a key the action leaves repaints in full", {down, 'y'}, 0, 1, 0, 16, 3},
        {"a key the list knows, taken over", {right}, 0, 1, 0, 2, 2},
        {"a key the list knows, left to it", {down, down}, 0, 2, 0, 2, 3},
        {"redraw asked: every row", {down, 'r'}, 0, 1, 0, 16, 3},
        {"the list shrank: the selection comes back inside", {'x', 'c'}, 0, 4, 0, 16, 3},
        {"an offset past the largest is brought back", {'o'}, 0, 0, max_offset, 16, 2},
        {"the window and the selection moved", {'f'}, 60, 70, 0, 16, 2},
        {"close leaves as Esc does, with the selection", {'w', 'q', down}, 0, 5, 0, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Esc follows; a list that closed leaves the rest of its keys unread.
        const Browse run = browse(100, 18, c.keys, false, OnKey(on_key));
        ASSERT_EQ(run.passes.size(), static_cast<std::size_t>(c.waits));
        EXPECT_EQ(run.result, c.selection);
        const auto& last = run.passes.back();
        ASSERT_EQ(static_cast<int>(last.size()), c.repainted);
        expect_selected(last, c.top, c.selection, c.offset, c.repainted);
    }
    // The action is given the list as it stands.
    browse(100, 18, {pgdn, down, 'o', 's'}, false, OnKey(on_key));
    // These are the values that 's' found: PgDn and Down led to 17 with the top at 16, and the 300
    // set by 'o' had already been cut to max_offset by the time of the next key.
    EXPECT_EQ(seen.selection, 17);
    EXPECT_EQ(seen.first_shown, 16);
    EXPECT_EQ(seen.count, 100);
    EXPECT_EQ(seen.offset, max_offset);
    // With no action, the same keys do what the list's own do.
    const Browse plain = browse(100, 18, {right, 'x'});
    // Here Right shifts the offset by 8 instead of moving the selection, and 'x' moves nothing.
    EXPECT_EQ(plain.result, 0);
    EXPECT_EQ(plain.passes.back().front().offset, 8);
}

// Runs every case twice, once with the whole count given and once through `reach`, and expects the
// same result, page, entered items and rows. The most items asked for shows how far the list had
// to be read.
TEST_F(ListBrowserTest, AListReadAsItGoesShowsWhatTheWholeListShowsAndIsReadOnlyAsFarAsShown) {
    using namespace key;
    struct Case {
        const char* name;
        int count;
        std::vector<int> keys;
        int32_t asked;  // the most items asked for
    };
    // A window needs its 16 rows and one item more, which tells whether the lower marker is due:
    // 17 at the top, and 22 after 20 Downs put the top at 5. PgDn asks for the selection plus 2 *
    // 16 + 2, so the second press, from 16, asks for 50. End asks for everything.
    const Case cases[] = {
        {"the first page of 100", 100, {}, 17},
        {"Down inside the window", 100, {down, down, down}, 17},
        {"Down past the window", 100, Script().times(down, 20).codes(), 22},
        {"PgDn twice", 100, {pgdn, pgdn}, 50},
        {"End, Up, Home", 100, {end, up, home}, INT32_MAX},
        // A list that said it was whole is asked again by PgDn and End, as it may have changed.
        {"PgDn to the end of 30", 30, {pgdn, pgdn, pgdn}, 29 + 2 * 16 + 2},
        {"fewer than the window", 5, {down, pgdn, end}, INT32_MAX},
        {"none at all", 0, {down, end, enter}, INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Browse whole = browse(c.count, 18, c.keys);
        // Kept aside because the next browse clears `record`.
        const Record whole_record = record;
        const auto whole_page = host.page();
        const Browse lazy = browse(c.count, 18, c.keys, true);
        EXPECT_EQ(lazy.result, whole.result);
        // The row drawer leaves the page alone, so this compares the markers the two runs drew.
        EXPECT_EQ(host.page(), whole_page);
        EXPECT_EQ(record.entered, whole_record.entered);
        // The loops below index both runs with the same numbers, so the sizes have to agree first.
        ASSERT_EQ(lazy.passes.size(), whole.passes.size());
        for (std::size_t i = 0; i < lazy.passes.size(); ++i) {
            ASSERT_EQ(lazy.passes[i].size(), whole.passes[i].size()) << i;
            for (std::size_t k = 0; k < lazy.passes[i].size(); ++k) {
                EXPECT_EQ(lazy.passes[i][k].item, whole.passes[i][k].item) << i;
                EXPECT_EQ(lazy.passes[i][k].attr, whole.passes[i][k].attr) << i;
            }
        }
        // Belongs to the lazy run alone, as every browse sets `asked` back to 0 and the whole list
        // has no `reach` to raise it.
        EXPECT_EQ(asked, c.asked);
    }
}

}  // namespace
}  // namespace vantro::ui
