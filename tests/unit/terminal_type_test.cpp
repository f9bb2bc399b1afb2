// What TERM's compiled entry says of the terminal beyond cursor addressing: whether it moves the
// rows of a scroll region, which the screen diff uses only where it does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/terminal/terminal_type.h"
#include "tests/support/headless_host.h"
#include "tests/support/terminfo_entry.h"

namespace vantro::platform {
namespace {

// Sets an environment variable for one test and puts back what it found.
class EnvironmentGuard {
public:
    // Keeps the pointer and not a copy of the name, so the name must outlive the guard; the tests
    // pass string literals. An unset variable leaves was_ empty, which keeps it distinct from one
    // set to "".
    explicit EnvironmentGuard(const char* name) : name_(name) {
        if (const char* value = std::getenv(name)) was_ = value;
    }
    ~EnvironmentGuard() {
        // A variable that did not exist before is removed again, not left behind as an empty
        // string.
        if (was_) setenv(name_, was_->c_str(), 1); else unsetenv(name_);
    }
    // A copy would put the old value back a second time, when it is destroyed.
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;
    void set(const std::string& value) const { setenv(name_, value.c_str(), 1); }

private:
    const char* name_;
    std::optional<std::string> was_;
};

TEST(TerminalType, AScrollRegionIsUsedUnlessTheEntryLacksOne) {
    // Declared before the guards and so destroyed after them: TERMINFO stops naming the directory
    // before this object goes.
    const test_support::FixtureDir terminfo;
    // Apart from their names the two entries differ only in the last flag, so it alone accounts
    // for the different answers below.
    test_support::write_terminfo(terminfo.path(), "scrolls", true, true);
    test_support::write_terminfo(terminfo.path(), "noscroll", true, false);
    const EnvironmentGuard term("TERM");
    const EnvironmentGuard folder("TERMINFO");
    folder.set(terminfo.path().string());
    const struct {
        const char* term;
        bool scrolls;
    } cases[] = {
        {"scrolls", true},
        {"noscroll", false},
        {"no-entry-anywhere", true},  // unknown: taken at its word, as for cursor addressing
    };
    for (const auto& c : cases) {
        term.set(c.term);
        EXPECT_EQ(terminal_type_scrolls_regions(), c.scrolls) << c.term;
        // Lacking a scroll region, or an entry at all, is no reason to refuse the terminal.
        EXPECT_EQ(terminal_type_unusable_reason(), "") << c.term;
    }
}

// The parameters count from 0 and the ANSI sequence from 1, and %i adds the one to both. For row
// 1, column 25, "ansi" and "plusone" both give 2;26 and "zeros" gives 02;26, while "zeroorigin"
// gives 1;25, a cell off in each direction.
TEST(TerminalType, OnlyTheAnsiCursorAddressInAnyOfItsSpellingsIsAccepted) {
    const test_support::FixtureDir terminfo;
    const struct {
        const char* term;
        std::optional<std::string> cup;
        bool accepted;
    } cases[] = {
        {"ansi", "\x1b[%i%p1%d;%p2%dH", true},
        {"padded", "\x1b[%i%p1%d;%p2%dH$<5>", true},
        {"zeros", "\x1b[%i%p1%02d;%p2%02dH", true},
        {"plusone", "\x1b[%p1%{1}%+%d;%p2%{1}%+%dH", true},
        {"eightbit", "\x9b%i%p1%d;%p2%dH", true},
        {"vt52like", "\x1bY%p1%' '%+%c%p2%' '%+%c", false},
        {"swapped", "\x1b[%i%p2%d;%p1%dH", false},  // column first
        {"zeroorigin", "\x1b[%p1%d;%p2%dH", false},
        {"nocup", std::nullopt, false},
    };
    for (const auto& c : cases) test_support::write_terminfo_strings(terminfo.path(), c.term, c.cup, std::nullopt);
    const EnvironmentGuard term("TERM");
    const EnvironmentGuard folder("TERMINFO");
    folder.set(terminfo.path().string());
    for (const auto& c : cases) {
        // Setting it again for each case is fine: the guard restores what it found when
        // constructed, not the previous case's value.
        term.set(c.term);
        const std::string refusal =
            "vantro: this terminal (TERM=" + std::string(c.term) + ") cannot move its cursor, which the screen needs";
        EXPECT_EQ(terminal_type_unusable_reason(), c.accepted ? "" : refusal) << c.term;
    }
}

}  // namespace
}  // namespace vantro::platform
