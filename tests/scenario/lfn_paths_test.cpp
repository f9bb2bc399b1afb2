// Host paths for the long-name services: made full by their text as a shell reads them, the real
// folder as `cd` and `pwd -P` give it, and the current directory.
#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/dos/dos_control.h"
#include "platform/platform.h"
#include "tests/scenario/lfn_support.h"
#include "tests/support/headless_host.h"

namespace vantro::platform {
namespace {

using test_support::FixtureDir;
using test_support::HeadlessHost;
namespace fs = std::filesystem;

// Checks how a path given by the user becomes a host path. lfn_full_path works on the text alone,
// lfn_real_folder also follows links and insists on a folder, and lfn_get_current_dir reports the
// folder that relative paths start from. The two helpers turn a refusal into "(none)", so the
// tables can expect it like any other result. LfnPaths starts in work, one level below the
// fixture, which leaves ".." a known folder to reach; the last test sets no current directory.
std::string full_path(const std::string& path, std::size_t capacity = 8192) {
    std::string out(capacity, '\0');
    return lfn_full_path(path.c_str(), out.data(), capacity) ? out.c_str() : "(none)";
}

std::string real_folder(const std::string& path) {
    std::string out(8192, '\0');
    // Going through c_str() ends the result at the first null, so the unused rest of the buffer
    // does not enter the comparison.
    return lfn_real_folder(path.c_str(), out.data(), out.size()) ? out.c_str() : "(none)";
}

class LfnPaths : public ::testing::Test {
protected:
    void SetUp() override {
        // work has to exist before it is made the current directory.
        fixture.dir("work/sub");
        host.use_linux_mode(fixture / "work");
        root = test_support::host_folder(fixture.path());
    }

    HeadlessHost host;
    FixtureDir fixture;
    std::string root;
};

TEST_F(LfnPaths, FullPathsAreMadeByTheirTextAsAShellReadsThem) {
    const test_support::HomeGuard home("/home/me");
    // The expected home for "~root" is read from the password database, as it differs between
    // hosts. A later getpwnam may overwrite this entry, so the table copies pw_dir into a string
    // before the first full_path call.
    const passwd* root_user = getpwnam("root");
    ASSERT_NE(root_user, nullptr);
    const std::string work = root + "work/";
    const struct {
        std::string path;
        std::string full;
    } cases[] = {
        {"", work},
        {".", work},
        {"sub", work + "sub"},
        {"sub/", work + "sub/"},
        {"./sub/./x", work + "sub/x"},
        {"..", root},
        {"../..", fs::path(root).parent_path().parent_path().string() + "/"},
        {"../../../../../../../../../..", "/"},
        {"sub/../../work/*.txt", work + "*.txt"},  // wildcards stay, the last need not exist
        {"/usr//share///doc", "/usr/share/doc"},
        {"/usr/share/doc/", "/usr/share/doc/"},
        {"/", "/"},
        {"//", "/"},
        {"/a/b/..", "/a/"},
        {"~", "/home/me"},
        {"~/", "/home/me/"},
        {"~/src/../docs", "/home/me/docs"},
        {"~root/x", std::string(root_user->pw_dir) + "/x"},
        {"a~b", work + "a~b"},
        {"~no-such-user-here/x", "(none)"},
        {"Caf\xC3\xA9/\xFF", work + "Caf\xC3\xA9/\xFF"},  // case and bytes as they are
    };
    for (const auto& c : cases) EXPECT_EQ(full_path(c.path), c.full) << c.path;
    // It must fit, terminator included.
    EXPECT_EQ(full_path("/abc", 5), "/abc");
    // "/abc" is four bytes and the null makes five, so a capacity of 4 gets a refusal and not a
    // shortened path.
    EXPECT_EQ(full_path("/abc", 4), "(none)");
}

TEST_F(LfnPaths, TheRealFolderFollowsLinksAsCdDoes) {
    fixture.dir("real/inner");
    fixture.file("file.txt", "x");
    fs::create_directory_symlink(fixture / "real", fixture / "abs");
    fs::create_directory_symlink("real/inner", fixture / "rel");
    fs::create_directory_symlink("../real", fixture / "work/up");  // relative to the link's folder
    fs::create_directory_symlink("abs", fixture / "chain");
    // Each of the two links names the other, so following them never arrives at a folder.
    fs::create_symlink("loop2", fixture / "loop1");
    fs::create_symlink("loop1", fixture / "loop2");
    fs::create_symlink("file.txt", fixture / "filelink");
    // Each real folder comes back with a final slash, whether or not the path had one. "rel/.."
    // shows the order of work: taking ".." by the text gives root, while following rel to
    // real/inner first would give real/.
    const struct {
        std::string path;
        std::string real;
    } cases[] = {
        {root + "real", root + "real/"},
        {root + "abs", root + "real/"},
        {root + "abs/inner/", root + "real/inner/"},
        {root + "rel", root + "real/inner/"},
        {root + "rel/..", root},  // ".." by the text first, as cd does
        {"up", root + "real/"},
        {"up/inner", root + "real/inner/"},
        {root + "chain/inner", root + "real/inner/"},
        {"", root + "work/"},
        {root + "loop1", "(none)"},
        {root + "file.txt", "(none)"},
        {root + "filelink", "(none)"},
        {root + "missing", "(none)"},
    };
    for (const auto& c : cases) EXPECT_EQ(real_folder(c.path), c.real) << c.path;
}

TEST_F(LfnPaths, TheCurrentDirectoryIsAFullRealPathOfAnyDepth) {
    char current[4096];
    ASSERT_TRUE(lfn_get_current_dir(current, sizeof current));
    EXPECT_EQ(std::string(current), root + "work/");
    // "work/" is 5 bytes and the null one more, so root.size() + 6 is the smallest capacity that
    // works.
    EXPECT_FALSE(lfn_get_current_dir(current, root.size() + 5));  // one byte short
    EXPECT_TRUE(lfn_get_current_dir(current, root.size() + 6));

    fs::create_directory_symlink(fixture / "work/sub", fixture / "linked");
    // The link's target is what gets stored, so the current directory reads back as work/sub/ and
    // not linked/.
    ASSERT_TRUE(dos_set_long_name_current_dir((fixture / "linked").string()));
    ASSERT_TRUE(lfn_get_current_dir(current, sizeof current));
    EXPECT_EQ(std::string(current), root + "work/sub/");
    EXPECT_FALSE(dos_set_long_name_current_dir((fixture / "missing").string()));
    EXPECT_FALSE(dos_set_long_name_current_dir("relative"));

    const std::string deepest = test_support::make_chain(root, 120, std::string(50, 'c'));
    // 120 levels of 51 bytes, slash included, add 6120 to root, past Linux's PATH_MAX of 4096.
    ASSERT_GT(deepest.size(), std::size_t{PATH_MAX});
    ASSERT_TRUE(dos_set_long_name_current_dir(deepest));
    std::string long_current(deepest.size() + 1, '\0');
    ASSERT_TRUE(lfn_get_current_dir(long_current.data(), long_current.size()));
    EXPECT_EQ(long_current.c_str(), deepest);
    // The last level is 50 letters and a slash, so dropping 51 bytes gives its parent with the
    // final slash kept.
    EXPECT_EQ(full_path(".."), deepest.substr(0, deepest.size() - 51));
    test_support::remove_below(open(fixture.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

TEST(LfnPathsUnset, WithoutACurrentDirectoryOnlyFullPathsResolve) {
    HeadlessHost host;
    // Long names are switched on without a folder to start in, so a relative path has nothing to
    // be joined to, while "/tmp/../usr" resolves from its own text.
    dos_enable_long_names(true);
    char out[64];
    EXPECT_FALSE(lfn_get_current_dir(out, sizeof out));
    EXPECT_FALSE(lfn_full_path("relative", out, sizeof out));
    EXPECT_TRUE(lfn_full_path("/tmp/../usr", out, sizeof out));
    EXPECT_STREQ(out, "/usr");
    LfnFindRecord record;
    EXPECT_EQ(lfn_find_first("*", 0x37, record), -1);
    // The bare "*" fails because its folder is unknown, which is reported as a missing path and
    // not as an empty match.
    EXPECT_EQ(record.error, lfn_error::path_not_found);
}

}  // namespace
}  // namespace vantro::platform
