// The scan prompt in Linux mode: a host path typed as UTF-8, shown through the text cells, and the
// refusal of one that leads to no folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scan/dir_table.h"
#include "scan/scan_command.h"
#include "tests/scenario/browse_scenario.h"
#include "tests/scenario/key_script.h"
#include "tests/support/host_tables.h"
#include "ui/colours.h"
#include "ui/frame.h"
#include "ui/screen.h"

namespace vantro::scan {
namespace {

using test_support::HeadlessHost;
using test_support::Script;

TEST(LinuxScanPrompt, TakesAHostPathInUtf8AndRefusesOneThatLeadsNowhere) {
    HeadlessHost host;
    host.use_linux_mode(std::filesystem::temp_directory_path());
    ui::draw_frame();
    const std::string path = "/no/such/caf\xc3\xa9-\xe6\x97\xa5";
    Script script;
    script.type(path).key(ui::key::enter).key('x');
    int16_t result = 0;
    const auto screens = test_support::run_keys(host, script.codes(), [&] { result = scan_command(host.state.scan, false); });
    EXPECT_EQ(result, -1);
    // The prompt's own words, the path as typed (case kept) with the cursor after it.
    const auto& typed = screens[path.size()];
    EXPECT_EQ(typed.utf8(3, 14, 23), "Enter directory:       ");
    EXPECT_EQ(typed.utf8(26, 14, 20), "/no/such/caf\xc3\xa9-\xe6\x97\xa5    ");
    EXPECT_TRUE(typed.attrs_are(14, 26, 79, ui::normal_attr));
    // Refused, with the previous scan (none) kept.
    const auto& refused = screens[path.size() + 1];
    EXPECT_EQ(refused.utf8(3, 15, 40), "No such directory, or it cannot be read.");
    EXPECT_FALSE(host.state.scan.made());
    EXPECT_EQ(std::string(host.state.scan.scan_spec), "");
}

}  // namespace
}  // namespace vantro::scan
