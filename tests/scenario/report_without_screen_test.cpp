// The screenless report where the heap runs short, which only a heap budget reaches: at the
// table, at a row of the walk and at the file table of a detailed report; and where the host has
// no memory for a folder's names or no descriptor for a folder, which its own limits reach.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "app/report_without_screen.h"
#include "platform/dos/dos_control.h"
#include "platform/platform.h"
#include "scan/dir_table.h"
#include "scan/file_list.h"
#include "tests/support/headless_host.h"

namespace vantro::app {
namespace {

using test_support::FixtureDir;
using test_support::HeadlessHost;

TEST(ReportWithoutScreen, AHeapThatRunsShortAnywhereIsOutOfMemory) {
    constexpr std::size_t table = scan::dir_table_slots * sizeof(scan::DirEntry*);
    const struct {
        const char* what;
        std::size_t free_bytes;
        bool details;
    } cases[] = {
        {"no room for the table", table - 1, false},
        {"no room for the second row", table + sizeof(scan::DirEntry) + 16, false},
        {"no room for the file table", 2 * table, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessHost host;
        FixtureDir tree;
        tree.file("WORK/A/NOTES.TXT", "n");
        host.mount('C', tree.path());
        platform::DosFilePtr file(platform::dos_open("C:\\OUT.LST", "wt"));
        ASSERT_NE(file, nullptr);
        host.leave_heap_free(c.free_bytes);
        EXPECT_EQ(report_without_screen(host.state.scan, "C:\\WORK", file.get(), c.details), ScreenlessReport::out_of_memory);
        host.set_heap_budget(std::nullopt);
        host.state.scan.free_rows();
    }
}

TEST(ReportWithoutScreen, TheHostShortOfMemoryOrDescriptorsIsSaidAsSuch) {
    HeadlessHost host;
    FixtureDir tree;
    for (int i = 0; i < 20; ++i) tree.file("WORK/A/F" + std::to_string(i), "n");
    tree.file("WORK/A/B/C/F", "n");
    host.mount('C', tree.path());
    platform::DosFilePtr file(platform::dos_open("C:\\OUT.LST", "wt"));
    ASSERT_NE(file, nullptr);
    platform::dos_set_listing_room(10);
    EXPECT_EQ(report_without_screen(host.state.scan, "C:\\WORK", file.get(), false), ScreenlessReport::out_of_memory);
    platform::dos_set_listing_room(std::nullopt);
    host.state.scan.free_rows();
    // The drive's root open, and room for one folder more: none for a folder and the one above.
    platform::dos_set_folder_fd_limit(2);
    EXPECT_EQ(report_without_screen(host.state.scan, "C:\\WORK", file.get(), false), ScreenlessReport::too_few_descriptors);
    platform::dos_set_folder_fd_limit(std::nullopt);
    host.state.scan.free_rows();
}

}  // namespace
}  // namespace vantro::app
