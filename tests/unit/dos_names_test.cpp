// DOS names for host names, and DOS's wildcard match.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/dos_names.h"

namespace vantro::platform {
namespace {

// Gives the DOS names in the byte order of the host names, not in the order passed in, so callers
// that index the result must sort their own list the same way. The views point into the by-value
// parameter, which outlives the call that reads them.
std::vector<std::string> names_of(std::vector<std::string> host_names) {
    std::sort(host_names.begin(), host_names.end());
    const std::vector<std::string_view> views(host_names.begin(), host_names.end());
    return dos_names_for_folder(views);
}

// The DOS name `host` gets in a folder holding exactly `folder` (which includes it).
std::string name_in(const std::vector<std::string>& folder, const std::string& host) {
    // The same sort as in names_of, so the position of `host` here is also the position of its DOS
    // name. `host` must be in `folder`, or the index runs one past the end.
    std::vector<std::string> sorted = folder;
    std::sort(sorted.begin(), sorted.end());
    const auto names = names_of(sorted);
    return names[static_cast<std::size_t>(std::find(sorted.begin(), sorted.end(), host) - sorted.begin())];
}

TEST(DosNames, HostNamesGetTheirDosNames) {
    // Each case names this whole folder again, because a name depends on its neighbours: "README"
    // sorts before "readme" and so takes the plain name.
    const std::vector<std::string> folder = {
        "README", "readme",          "readme.txt",     "Makefile",   "makefile",    "node_modules",
        ".git",   "a.b.c",           "archive.tar.gz", "index.html", "my file.txt", "a+b.txt",
        "[x].c",  "caf\xc3\xa9.txt", "\xff\xfe.txt",   "Notes.Md",   "A B",         "AB~1",
        "...",    ".profile.d",      "x.tx t",
    };
    const struct {
        const char* host;
        const char* dos;
    } cases[] = {
        {"README", "README"},    // valid names keep themselves, upper-cased
        {"readme", "README~1"},  // ... unless an earlier entry took the name
        {"readme.txt", "README.TXT"},
        {"Notes.Md", "NOTES.MD"},
        {"Makefile", "MAKEFILE"},
        {"makefile", "MAKEFI~1"},
        {"node_modules", "NODE_M~1"},
        {".git", "GIT~1"},  // leading dots dropped
        {".profile.d", "PROFIL~1.D"},
        {"...", "_~1"},       // nothing left of the base
        {"a.b.c", "AB~1.C"},  // inner dots dropped, the last one starts the extension
        {"archive.tar.gz", "ARCHIV~1.GZ"},
        {"index.html", "INDEX~1.HTM"},
        {"my file.txt", "MYFILE~1.TXT"},
        {"x.tx t", "X~1.TXT"},
        {"a+b.txt", "A_B~1.TXT"},
        {"[x].c", "_X_~1.C"},
        {"caf\xc3\xa9.txt", "CAF_~1.TXT"},  // one "_" per character, not per byte
        {"\xff\xfe.txt", "__~1.TXT"},       // each invalid byte is one character
        {"A B", "AB~1"},
        {"AB~1", "AB~1~1"},  // valid, but the alias of "A B" came first
    };
    // A host name that is not valid gets a number even where the shortened name is free, as
    // INDEX~1.HTM shows. Numbers are kept apart per full name, extension included: "A B" and
    // "a.b.c" both shorten to AB, yet AB~1 and AB~1.C can stand together.
    for (const auto& c : cases) EXPECT_EQ(name_in(folder, c.host), c.dos) << c.host;
}

TEST(DosNames, TheBaseShortensAsTheNumberGrows) {
    std::vector<std::string> folder;
    for (int i = 1; i <= 12; ++i) folder.push_back("longname" + std::to_string(i) + ".text");
    std::sort(folder.begin(), folder.end());
    const auto names = names_of(folder);
    // Byte order: 1, 10, 11, 12, 2, ... 9.
    EXPECT_EQ(names.front(), "LONGNA~1.TEX");
    // Base, tilde and number share eight characters: six letters fit beside "~9", but only five
    // beside "~10".
    EXPECT_EQ(names[8], "LONGNA~9.TEX");
    EXPECT_EQ(names[9], "LONGN~10.TEX");
    EXPECT_EQ(names.back(), "LONGN~12.TEX");
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
}

TEST(DosNames, StemsThatMeetOnceShortenedStayApart) {
    // "ABCDE1~9" and "ABCDE2~9" differ, but both stems go on as "ABCDE~10", "ABCDE~11" ...
    std::vector<std::string> folder;
    // Sorted, the twelve "abcde1" names fill places 0 to 11 and the "abcde2" names 12 to 23. The
    // first nine of each use their own six-letter stem; the last three of each need two digits and
    // fall back to ABCDE.
    for (int i = 0; i < 12; ++i) {
        folder.push_back("abcde1 " + std::to_string(i));
        folder.push_back("abcde2 " + std::to_string(i));
    }
    std::sort(folder.begin(), folder.end());
    const auto names = names_of(folder);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    EXPECT_EQ(names[9], "ABCDE~10");
    EXPECT_EQ(names[12], "ABCDE2~1");
    EXPECT_EQ(names[21], "ABCDE~13");  // ~10 to ~12 went to the first stem
    EXPECT_EQ(names.back(), "ABCDE~15");
}

TEST(DosNames, NamesAreUniqueWhenHostNamesDifferOnlyInCase) {
    // In byte order "README~1" comes second, right after "README". Being valid it keeps its own
    // name, so the three spellings after it must pass over that alias.
    const auto names = names_of({"ReadMe", "README", "readme", "rEADME", "README~1"});
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    for (const auto& name : names) EXPECT_TRUE(dos_name_is_valid(name)) << name;
}

// Lower case counts as valid, so "readme" is numbered in a folder only when its upper-cased name
// is taken. A dot must have something on both sides, which rules out "A." and ".A".
TEST(DosNames, ValidityFollowsTheEightThreeRule) {
    const struct {
        const char* name;
        bool valid;
    } cases[] = {
        {"A", true},          {"ABCDEFGH.TXT", true}, {"readme.txt", true}, {"{}~!#$%&.'()", true},
        {"ABCDEFGHI", false}, {"A.TEXT", false},      {"A.", false},        {".A", false},
        {"", false},          {"A.B.C", false},       {"A B", false},       {"A+B", false},
        {"A[1]", false},      {"\xc3\xa9", false},
    };
    for (const auto& c : cases) EXPECT_EQ(dos_name_is_valid(c.name), c.valid) << c.name;
}

// Base and extension match separately, so "*" alone covers README but not A.TXT, while "*.*" also
// covers names with no extension. A "?" accepts a missing character at the end of a part, as
// "A?.C" does with A.C. What follows a "*" within a part is ignored: "R*E" takes RZZ although it
// has no E.
TEST(DosNames, WildcardsMatchAsOnDos) {
    const struct {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "README", true},  {"*.*", "A.TXT", true},
        {"*.*", ".", true},       {"*.*", "..", true},
        {"*", "README", true},    {"*", "A.TXT", false},
        {"*.TXT", "A.TXT", true}, {"*.TXT", "A.TX", false},
        {"A*.*", "ABC.D", true},  {"A*.*", "BA.D", false},
        {"?.C", "A.C", true},     {"?.C", "AB.C", false},
        {"A?.C", "A.C", true},    {"readme.*", "README.TXT", true},
        {"A*", ".", false},       {"R*E.T*", "RZZ.TXT", true},
        {"", "A", false},         {"A.?", "A", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dos_name_matches(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

}  // namespace
}  // namespace vantro::platform
