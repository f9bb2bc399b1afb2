// The name memory of a folder read only once: it keeps the host names that folder was first named
// from, and its names as first handed out must come back from them whatever changes next.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/scenario/dos_found.h"
#include "tests/support/headless_host.h"

namespace vantro::platform {
namespace {

using test_support::FixtureDir;
using test_support::HeadlessHost;
using test_support::Names;

// Files only, as a file list searches.
Names found(const char* pattern) { return test_support::found(pattern, 0x27); }

TEST(DosNameMemory, AFolderReadOnceKeepsItsNamesThroughAnyChange) {
    const struct {
        const char* what;
        std::vector<const char*> removed;
        std::vector<const char*> added;
        Names after;
    } cases[] = {
        // The gone entry's alias is held: the newcomer that would take it does not.
        {"one gone, a look-alike come", {"long name b"}, {"long name c"}, {"LONGNA~1", "LONGNA~3"}},
        {"a look-alike come first", {}, {"long name 0"}, {"LONGNA~3", "LONGNA~1", "LONGNA~2"}},
        {"nothing changed but a file beside", {}, {"other"}, {"LONGNA~1", "LONGNA~2", "OTHER"}},
    };
    for (const auto& c : cases) {
        HeadlessHost host;
        FixtureDir tree;
        tree.file("long name a", "");
        tree.file("long name b", "");
        host.mount('D', tree.path());
        ASSERT_EQ(found("D:\\*.*"), (Names{"LONGNA~1", "LONGNA~2"})) << c.what;
        for (const char* name : c.removed) std::filesystem::remove(tree / name);
        for (const char* name : c.added) tree.file(name, "");
        EXPECT_EQ(found("D:\\*.*"), c.after) << c.what;
        // And read again, from the memory the change left.
        EXPECT_EQ(found("D:\\*.*"), c.after) << c.what;
    }
}

}  // namespace
}  // namespace vantro::platform
