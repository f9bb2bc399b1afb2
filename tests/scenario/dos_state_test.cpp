// A reset DOS layer starts clean: whatever an earlier test left in it (drives, folders kept open
// and watched, names handed out, counts, a quota, watches turned off) is gone.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "platform/dos/dos_control.h"
#include "platform/platform.h"
#include "tests/scenario/dos_found.h"
#include "tests/support/file_times.h"
#include "tests/support/headless_host.h"

namespace vantro::platform {
namespace {

using test_support::FixtureDir;
using test_support::found;
using test_support::HeadlessHost;
using test_support::Names;

TEST(DosState, AResetLayerStartsClean) {
    HeadlessHost host;
    FixtureDir tree;
    tree.file("p/longname-b/b.txt", "");
    const std::time_t long_ago = std::time(nullptr) - 7200;
    ASSERT_TRUE(test_support::set_file_time(tree.path(), long_ago));
    ASSERT_TRUE(test_support::set_file_time(tree / "p", long_ago));
    host.mount('D', tree.path());
    ASSERT_EQ(found("D:\\P\\LONGNA~1\\*.TXT"), (Names{"B.TXT"}));
    // A folder on the path changes once, and is watched from then on.
    tree.dir("p/longname-a");
    ASSERT_EQ(found("D:\\P\\LONGNA~1\\*.TXT"), (Names{"B.TXT"}));
    ASSERT_EQ(found("D:\\P\\*.*"), (Names{".", "..", "LONGNA~2", "LONGNA~1"}));
    ASSERT_GT(dos_folders_watched(), 0u);
    dos_set_disk_quota(0);
    dos_set_watches_allowed(false);

    dos_reset();
    EXPECT_EQ(found("D:\\*.*"), Names{}) << "no drive";
    char current[80];
    dos_get_current_dir(current);
    EXPECT_STREQ(current, "C:\\");
    EXPECT_EQ(dos_folders_read(), 0u);
    EXPECT_EQ(dos_folders_watched(), 0u);

    host.mount('D', tree.path());
    EXPECT_EQ(found("D:\\P\\*.*"), (Names{".", "..", "LONGNA~1", "LONGNA~2"})) << "named afresh";
    {
        const DosFilePtr file(dos_open("D:\\OUT.LST", "wt"));
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(dos_printf(file.get(), "x\n"), 2) << "no quota";
    }
    // Watches allowed again: a folder on the path that changes is watched.
    EXPECT_EQ(found("D:\\P\\LONGNA~2\\*.TXT"), (Names{"B.TXT"}));
    ASSERT_TRUE(test_support::set_file_time(tree / "p", long_ago + 1));
    EXPECT_EQ(found("D:\\P\\LONGNA~2\\*.TXT"), (Names{"B.TXT"}));
    EXPECT_GT(dos_folders_watched(), 0u);
}

}  // namespace
}  // namespace vantro::platform
