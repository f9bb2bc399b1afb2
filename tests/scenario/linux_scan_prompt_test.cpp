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

// Esc cancels: the previous scan, its text and its screen are kept. An answer refused comes back
// with Up, to be mended.
TEST(LinuxScanPrompt, EscKeepsThePreviousScanAndUpBringsBackARefusedAnswer) {
    HeadlessHost host;
    const test_support::FixtureDir root;
    root.file("sub/a", "xyz");
    host.use_linux_mode(root.path());
    ui::draw_frame();
    ScanResult& result = host.state.scan;
    const std::string scanned = root.path().string() + "/";
    ui::copy_text(result.scan_spec, scanned.c_str());
    ASSERT_EQ(scan_command(result, true), 0);
    const int32_t listed = result.listed_count;

    Script cancel;
    cancel.type("/no/such").key(ui::key::esc);
    std::vector<test_support::Screen> screens;
    int16_t status = 0;
    screens = test_support::run_keys(host, cancel.codes(), [&] { status = scan_command(result, false); });
    EXPECT_EQ(status, -1);
    EXPECT_EQ(std::string(result.scan_spec), scanned);
    EXPECT_EQ(result.listed_count, listed);
    // The prompt row blank again, the summary line as it was.
    EXPECT_EQ(screens.back().utf8(3, 14, 40), std::string(40, ' '));
    EXPECT_EQ(screens.back().row_utf8(4), screens.front().row_utf8(4));
    EXPECT_EQ(result.answers.count(), 0);

    Script refused;
    refused.type("/no/such").key(ui::key::enter).key('x');
    test_support::run_keys(host, refused.codes(), [&] { status = scan_command(result, false); });
    EXPECT_EQ(status, -1);
    EXPECT_EQ(std::string(result.scan_spec), scanned);

    Script again;
    again.key(ui::key::up).key(ui::key::esc);
    screens = test_support::run_keys(host, again.codes(), [&] { status = scan_command(result, false); });
    EXPECT_EQ(screens[0].utf8(26, 14, static_cast<int>(scanned.size())), scanned);
    EXPECT_EQ(screens[1].utf8(26, 14, 10), "/no/such  ");
    EXPECT_EQ(std::string(result.scan_spec), scanned);
}

}  // namespace
}  // namespace vantro::scan
