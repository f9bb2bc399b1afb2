// The long-name search's wildcards against host names: byte for byte, case kept, no special case
// for a leading dot, and only an all-star pattern takes every name.
#include <gtest/gtest.h>

#include "platform/dos/lfn_pattern.h"

namespace vantro::platform {
namespace {

TEST(LfnPattern, StarsAndQuestionMarksMatchBytesAsAGlobDoes) {
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*", "anything", true},
        {"*", ".hidden", true},  // no leading-dot rule
        {"*", "", true},
        {"s*", "share", true},
        {"s*", "Share", false},  // case kept
        {"*.conf", "a.conf", true},
        {"*.conf", "a.conf.bak", false},
        {"*.conf*", "a.conf.bak", true},
        {"?", "a", true},
        {"?", "", false},
        {"?", "ab", false},
        {"??", "\xC3\xA9", true},  // one byte each: é is two
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYbZ", false},
        {"*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},  // no runaway backtracking
        {"[ab]", "a", false},  // brackets are plain bytes
        {"[ab]", "[ab]", true},
        {"x\\*", "x\\yz", true},  // a backslash is a plain byte
        {"exact", "exact", true},
        {"exact", "exactly", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lfn_pattern_matches(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
    }
}

TEST(LfnPattern, OnlyStarsTakeEveryName) {
    EXPECT_TRUE(lfn_pattern_takes_all("*"));
    EXPECT_TRUE(lfn_pattern_takes_all("**"));
    EXPECT_FALSE(lfn_pattern_takes_all(""));
    EXPECT_FALSE(lfn_pattern_takes_all("*?"));
    EXPECT_FALSE(lfn_pattern_takes_all("*.*"));
}

}  // namespace
}  // namespace vantro::platform
