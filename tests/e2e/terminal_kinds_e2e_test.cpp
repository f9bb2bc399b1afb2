// The terminals a Linux user may bring: one without colours (NO_COLOR), one that cannot move
// its cursor (TERM), and a window made too small while the program runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <vterm.h>

#include "journey_support.h"
#include "tests/support/pty/pty_session.h"
#include "tests/support/terminfo_entry.h"

namespace vantro::e2e {
namespace {

namespace fs = std::filesystem;

// The menu's page whole: the cursor is hidden at the end of the drawing, after every cell.
bool menu_shown(PtySession& s) { return s.screen_has("Quit Program") && !s.cursor().visible; }

// The parameters of every SGR sequence in `bytes` that sets a colour (30-49, 90-107).
std::vector<int> colour_parameters(const std::string& bytes) {
    std::vector<int> found;
    for (std::size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
        const std::size_t end = bytes.find_first_not_of("0123456789;", at + 2);
        if (end == std::string::npos || bytes[end] != 'm') continue;
        std::size_t from = at + 2;
        while (from < end) {
            const std::size_t semicolon = std::min(bytes.find(';', from), end);
            const int value = from < semicolon ? std::stoi(bytes.substr(from, semicolon - from)) : 0;
            if ((value >= 30 && value <= 49) || (value >= 90 && value <= 107)) found.push_back(value);
            from = semicolon + 1;
        }
    }
    return found;
}

TEST(TerminalKindsE2e, NoColorDrawsTheMonochromeLooksWithoutAnyColour) {
    SessionOptions options;
    options.environment = {"NO_COLOR=1"};
    PtySession s(options);
    ASSERT_TRUE(s.wait_until(menu_shown)) << s.dump();
    // The bar is reverse video, everything else the terminal's own colours.
    for (int column = menu_column; column < menu_column + menu_width; ++column) {
        EXPECT_TRUE(s.reverse(column, 8)) << column;
        EXPECT_FALSE(s.reverse(column, 9)) << column;
    }
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            ASSERT_EQ(s.foreground(column, row), -1) << column << ", " << row;
            ASSERT_EQ(s.background(column, row), -1) << column << ", " << row;
        }
    }
    EXPECT_EQ(s.text_cp437(26, 2, 11), "VANTRO V1.3");

    // The monochrome cursor shapes: underline to overwrite, a block to insert.
    s.press({"g"});
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return p.cursor().visible; })) << s.dump();
    EXPECT_EQ(s.cursor().shape, VTERM_PROP_CURSORSHAPE_UNDERLINE);
    s.press({"Ins"});
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return p.cursor().shape == VTERM_PROP_CURSORSHAPE_BLOCK; }));
    EXPECT_EQ(colour_parameters(s.output()), std::vector<int>{});

    // Empty, NO_COLOR asks for nothing: the colours of mode 3.
    options.environment = {"NO_COLOR="};
    PtySession coloured(options);
    ASSERT_TRUE(coloured.wait_until(menu_shown)) << coloured.dump();
    EXPECT_TRUE(menu_bar_on(coloured, 8));
}

using vantro::test_support::write_terminfo;

TEST(TerminalKindsE2e, ATerminalThatCannotMoveItsCursorIsRefusedBeforeAnythingIsWritten) {
    HostTree scratch;
    const fs::path terminfo = scratch.out() / "terminfo";
    write_terminfo(terminfo, "nocup", false);
    write_terminfo(terminfo, "withcup", true);
    // Its cursor moves, but by ESC Y and two bytes: the screen's ANSI addressing would be noise.
    vantro::test_support::write_terminfo_strings(terminfo, "vt52like", "\x1bY%p1%' '%+%c%p2%' '%+%c", std::nullopt);
    const fs::path empty = scratch.out() / "empty";
    fs::create_directories(empty);
    struct Case {
        std::vector<std::string> environment;
        std::string line;  // empty: accepted
    };
    std::vector<Case> cases = {
        {{"TERM"}, "vantro: TERM is not set, so the terminal's kind is unknown (try TERM=xterm-256color)"},
        {{"TERM="}, "vantro: TERM is not set, so the terminal's kind is unknown (try TERM=xterm-256color)"},
        {{"TERM=dumb"}, "vantro: this terminal (TERM=dumb) cannot move its cursor, which the screen needs"},
        {{"TERM=nocup", "TERMINFO=" + terminfo.string()},
         "vantro: this terminal (TERM=nocup) cannot move its cursor, which the screen needs"},
        {{"TERM=withcup", "TERMINFO=" + terminfo.string()}, ""},
        {{"TERM=no-entry-anywhere"}, ""},  // unknown: taken at its word
        {{"TERM=vt52like", "TERMINFO=" + terminfo.string()},
         "vantro: this terminal (TERM=vt52like) cannot move its cursor, which the screen needs"},
        // TERMINFO naming a folder without an entry for it does not make dumb taken at its word.
        {{"TERM=dumb", "TERMINFO=" + empty.string(), "TERMINFO_DIRS=" + empty.string(), "HOME=" + empty.string()},
         "vantro: this terminal (TERM=dumb) cannot move its cursor, which the screen needs"},
    };
    // The machine's own VT52 entry, where it has one.
    for (const char* system : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
        if (!fs::exists(fs::path(system) / "v" / "vt52")) continue;
        cases.push_back({{"TERM=vt52", "TERMINFO=" + empty.string(), "HOME=" + empty.string()},
                         "vantro: this terminal (TERM=vt52) cannot move its cursor, which the screen needs"});
        break;
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment[0]);
        SessionOptions options;
        options.environment = c.environment;
        PtySession s(options);
        if (c.line.empty()) {
            EXPECT_TRUE(s.wait_until(menu_shown)) << s.dump();
            continue;
        }
        EXPECT_EQ(s.wait_exit(), 1);
        EXPECT_EQ(s.output(), c.line + "\r\n");  // no escape sequence at all
        EXPECT_TRUE(s.settings_restored());
    }
}

TEST(TerminalKindsE2e, AWindowTooSmallShowsOneNoticeAndThePageComesBackWhole) {
    PtySession s;
    ASSERT_TRUE(s.wait_until(menu_shown)) << s.dump();
    const std::string before = snapshot(s);

    s.resize(60, 20);
    ASSERT_TRUE(s.wait_for_text("VANTRO needs a window of at least 80 x 25")) << s.dump();
    EXPECT_EQ(s.row_utf8(10), std::string(9, ' ') + "VANTRO needs a window of at least 80 x 25" + std::string(10, ' '));
    for (int row = 1; row <= 20; ++row) {
        if (row == 10) continue;
        EXPECT_EQ(s.row_utf8(row), std::string(60, ' ')) << row;
    }
    EXPECT_FALSE(s.cursor().visible);
    s.resize(30, 8);
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return p.row_utf8(4) == std::string(5, ' ') + "VANTRO needs 80 x 25" + std::string(5, ' '); }))
        << s.dump();

    // Ctrl-L brings the notice back over what another program wrote, and is no key.
    ASSERT_TRUE(ctrl_l_repaints_over(s, "\x1b[2;1Hbackground job", "background job"));

    // The keys a user types meanwhile would act unseen: each is refused with the bell, Quit too.
    for (const char* key : {"Down", "q"}) {
        SCOPED_TRACE(key);
        wait_out_the_bell_interval(s);
        const int before_key = s.bells();
        s.press({key});
        ASSERT_TRUE(s.wait_until([&](PtySession& p) { return p.bells() == before_key + 1; })) << s.dump();
    }
    s.resize(80, 25);
    // The whole page comes back, its last row too, with the bar where it was.
    ASSERT_TRUE(s.wait_until([&](PtySession& p) { return snapshot(p) == before; })) << s.dump();
    s.press({"Down"});
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return menu_bar_on(p, 9); })) << s.dump();
}

}  // namespace
}  // namespace vantro::e2e
