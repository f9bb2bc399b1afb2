// The bell at a key no list uses: in Linux mode the directory list, the file list and the viewer
// ring it at a key neither the view nor the list's moves take; DOS mode's lists stay silent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/program.h"
#include "tests/scenario/browse_scenario.h"
#include "ui/screen.h"
#include "ui/text.h"

namespace vantro::browse {
namespace {

using test_support::FixtureDir;
using test_support::HeadlessHost;
namespace key = ui::key;

TEST(ListBell, UnusedKeysRingInLinuxModeOnly) {
    // Down at the only folder and Right are moves, `s` a sort in Linux mode; `x` is no key of any
    // list, nor Enter of the viewer's.
    const std::vector<int> keys = {'x', key::down, key::enter,                     // the directory list
                                   'x', key::right, 's', key::enter,              // the file list
                                   'x', key::enter, key::esc, key::esc, key::esc};  // the viewer
    struct Case {
        const char* name;
        bool linux_mode;
        std::vector<int> beeps;  // rung before each key was read
    };
    const Case cases[] = {
        {"Linux mode", true, {0, 1, 1, 1, 2, 2, 2, 2, 3, 4, 4, 4}},
        {"DOS mode", false, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessHost host;
        FixtureDir tree;
        tree.file("notes.txt", "one\ntwo\n");
        tree.file("other.txt", "three\n");
        if (c.linux_mode) {
            host.use_linux_mode(tree.path());
            ui::copy_text(host.state.scan.scan_spec, (tree.path().string() + "/").c_str());
        } else {
            host.mount('D', tree.path());
            ui::copy_text(host.state.scan.scan_spec, "D:\\");
        }
        app::pending_scan = 1;
        std::vector<int> rung;
        int before = 0;
        const auto screens = test_support::run_keys(
            host, keys, [&host] { app::scan_then_view(host.state); },
            [&](std::size_t wait) {
                if (wait == 0) before = host.beeps();
                rung.push_back(host.beeps() - before);
            });
        // The viewer was reached, so each list saw its keys.
        EXPECT_NE(screens[8].row_utf8(3).find("one"), std::string::npos) << screens[8].row_utf8(3);
        EXPECT_EQ(rung, c.beeps);
    }
}

}  // namespace
}  // namespace vantro::browse
