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
    explicit EnvironmentGuard(const char* name) : name_(name) {
        if (const char* value = std::getenv(name)) was_ = value;
    }
    ~EnvironmentGuard() {
        if (was_) setenv(name_, was_->c_str(), 1); else unsetenv(name_);
    }
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;
    void set(const std::string& value) const { setenv(name_, value.c_str(), 1); }

private:
    const char* name_;
    std::optional<std::string> was_;
};

TEST(TerminalType, AScrollRegionIsUsedUnlessTheEntryLacksOne) {
    const testing::FixtureDir terminfo;
    testing::write_terminfo(terminfo.path(), "scrolls", true, true);
    testing::write_terminfo(terminfo.path(), "noscroll", true, false);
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
        EXPECT_EQ(terminal_type_unusable_reason(), "") << c.term;
    }
}

}  // namespace
}  // namespace vantro::platform
