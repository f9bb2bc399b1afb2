// Host paths from the command line in their DOS form, and the start on the host's root.
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/dos/dos_control.h"
#include "platform/platform.h"
#include "tests/support/headless_host.h"

namespace vantro::platform {
namespace {

using test_support::FixtureDir;
using test_support::HeadlessHost;
namespace fs = std::filesystem;

// Runs in `folder` and goes back where it was.
class InFolder {
public:
    explicit InFolder(const fs::path& folder) : saved_(fs::current_path()) { fs::current_path(folder); }
    ~InFolder() { fs::current_path(saved_); }

private:
    fs::path saved_;
};

std::string dos_form(const std::string& host_path) {
    char out[80];
    return host_path_to_dos(host_path.c_str(), out, sizeof out) ? out : "(none)";
}

TEST(DosHostPaths, WhichArgumentsAreHostPaths) {
    const struct {
        const char* argument;
        bool host;
    } cases[] = {
        {"/", true},        {"/home/me", true}, {"./x", true}, {"../x", true},  {"~", true},
        {"~/src", true},    {".", true},        {"..", true},  {"C:\\", false}, {"work", false},
        {"\\tools", false}, {".x", false},      {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_host_style_path(c.argument), c.host) << c.argument;
}

// The fixture lies in the shared temporary folder, whose aliases change as other tests come and
// go, so only what lies below the fixture is compared.
TEST(DosHostPaths, FoldersComeOutByTheirDosNames) {
    HeadlessHost host;
    FixtureDir fixture;
    fixture.dir("Long Name/sub");
    fixture.file("Long Name/notes.txt", "x");
    fs::create_directory_symlink(fixture / "Long Name", fixture / "shortcut");

    const struct {
        std::string host;
        const char* tail;
    } cases[] = {
        {(fixture / "Long Name/sub").string(), "\\LONGNA~1\\SUB"},
        {(fixture / "Long Name/notes.txt").string(), "\\LONGNA~1\\NOTES.TXT"},
        {(fixture / "shortcut").string(), "\\LONGNA~1"},  // a link stands for its target
        {".", "\\LONGNA~1"},
        {"./sub", "\\LONGNA~1\\SUB"},
        {"../Long Name/sub/", "\\LONGNA~1\\SUB"},
        {"~", "\\LONGNA~1"},
        {"~/sub", "\\LONGNA~1\\SUB"},
    };
    const char* old_home = std::getenv("HOME");
    const std::string saved_home = old_home ? old_home : "";
    setenv("HOME", (fixture / "Long Name").c_str(), 1);
    {
        InFolder in(fixture / "Long Name");
        for (const auto& c : cases) {
            const std::string dos = dos_form(c.host);
            EXPECT_TRUE(dos.starts_with("C:\\") && dos.ends_with(c.tail)) << c.host << " gave " << dos;
        }
    }
    if (old_home) {
        setenv("HOME", saved_home.c_str(), 1);
    } else {
        unsetenv("HOME");
    }
    EXPECT_EQ(dos_form("/"), "C:\\");
    EXPECT_EQ(dos_form((fixture / "missing").string()), "(none)");
    EXPECT_EQ(dos_form((fixture / "Long Name/notes.txt/x").string()), "(none)");
}

// DOS reaches a folder whose path, closing backslash included, has at most 67 characters.
TEST(DosHostPaths, FoldersPastDosDepthHaveNoDosForm) {
    HeadlessHost host;
    FixtureDir fixture;
    const std::string base = dos_form(fixture.path().string());
    constexpr std::size_t deepest = 66;  // without the closing backslash
    ASSERT_LE(base.size() + 2, deepest) << base << " leaves no room for a folder below it";

    // Levels below the fixture that fill its DOS form to exactly `deepest` characters, one level
    // more than needed so that the last name has room for one letter more.
    const std::size_t room = deepest - base.size();  // for "\NAME" per level
    const std::size_t levels = room / 9 + 1;
    const std::size_t letters = room - levels;
    std::string parent, last, dos = base;
    for (std::size_t level = 0; level < levels; ++level) {
        if (level > 0) parent += last + "/";
        last.assign(letters / levels + (level < letters % levels ? 1 : 0), static_cast<char>('A' + level));
        dos += "\\" + last;
    }
    ASSERT_LE(last.size(), 7u);
    const fs::path fits = fixture.dir(parent + last);
    const fs::path past = fixture.dir(parent + last + "X");  // its DOS form has 67 characters
    const fs::path below = fixture.dir(parent + last + "/B");

    EXPECT_EQ(dos_form(fits.string()), dos);
    EXPECT_EQ(dos.size(), deepest);
    EXPECT_EQ(dos_form(past.string()), "(none)");
    EXPECT_EQ(dos_form(below.string()), "(none)");

    // Started there, the program is on the root of C:.
    InFolder in(past);
    dos_start_on_host_root();
    char current[80];
    dos_get_current_dir(current);
    EXPECT_STREQ(current, "C:\\");
}

TEST(DosHostPaths, TheStartIsTheWorkingFolderOnC) {
    HeadlessHost host;
    FixtureDir fixture;
    fixture.dir("Work Folder");
    InFolder in(fixture / "Work Folder");
    dos_start_on_host_root();
    char current[80];
    dos_get_current_dir(current);
    EXPECT_TRUE(std::string(current).ends_with("\\WORKFO~1")) << current;
}

TEST(DosHostPaths, TheStartGivesTheLongNameServicesTheWorkingFolder) {
    HeadlessHost host;
    FixtureDir fixture;
    fixture.dir("Work Folder");
    InFolder in(fixture / "Work Folder");
    dos_start_on_host_root();
    char current[PATH_MAX + 1];
    ASSERT_TRUE(lfn_get_current_dir(current, sizeof current));
    EXPECT_EQ(std::string(current), fs::canonical(fixture.path()).string() + "/Work Folder/");
}

}  // namespace
}  // namespace vantro::platform
