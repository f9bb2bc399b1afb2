// Shared ground for the browsing scenarios: a fixture tree scanned as drive D: through the real
// scan command, and the screen captured each time the program waits for a key.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/program.h"
#include "platform/pc/heap_control.h"
#include "platform/platform.h"
#include "scan/dir_table.h"
#include "scan/scan_command.h"
#include "tests/support/headless_host.h"
#include "tests/support/stepping_host.h"
#include "ui/colours.h"
#include "ui/text.h"

namespace vantro::test_support {

// The page and cursor as they stood at one moment.
struct Screen {
    std::vector<uint8_t> page;
    bool cursor_hidden = false;
    std::size_t heap_blocks = 0;
    std::vector<platform::TextCell> cells;

    // As the terminal shows it, in UTF-8 (text cells included).
    std::string utf8(int column, int row, int length) const { return page_utf8(page, cells, column, row, length); }
    std::string row_utf8(int r) const { return utf8(1, r, 80); }
    std::string text(int column, int row, int length) const { return page_text(page, column, row, length); }
    std::string row(int r) const { return text(1, r, 80); }
    uint8_t attr(int column, int row) const { return page_attr(page, column, row); }
    bool attrs_are(int row, int first, int last, uint8_t a) const { return page_attrs_are(page, row, first, last, a); }
};

inline Screen capture(const HeadlessHost& host) {
    return {host.page(), host.cursor_hidden(), platform::heap_blocks_in_use(), host.text_cells()};
}

// Runs `action` with the keys given one at a time; the screen is captured at every wait for a
// key, so screens[i] is what stood before the i-th key. The last entry is the screen afterwards.
// `before_key`, when given, is called with i once screens[i] is taken, before the i-th key
// (to change what the program shows meanwhile).
inline std::vector<Screen> run_keys(HeadlessHost& host, const std::vector<int>& keys,
                                    const std::function<void()>& action,
                                    const std::function<void(std::size_t)>& before_key = {}) {
    std::vector<Screen> screens;
    {
        SteppingHost stepping(host, keys);
        stepping.on_wait = [&] {
            screens.push_back(capture(host));
            if (before_key) before_key(screens.size() - 1);
        };
        action();
    }
    screens.push_back(capture(host));
    return screens;
}

// Mounts `root` as D: and scans `answer` as a command-line scan would, the directory list then
// run with `keys`. Returns the screens of run_keys.
inline std::vector<Screen> scan_and_browse(HeadlessHost& host, const FixtureDir& root,
                                           const std::vector<int>& keys, const char* answer = "D:\\") {
    host.mount('D', root.path());
    ui::copy_text(host.state.scan.scan_spec, answer);
    app::pending_scan = 1;
    return run_keys(host, keys, [&host] { app::scan_then_view(host.state); });
}

// The 78 cells a viewer or padded line shows: `text` cut or filled with blanks.
inline std::string padded(const std::string& text, std::size_t width) {
    std::string s = text.substr(0, width);
    s.resize(width, ' ');
    return s;
}

// The place in the list of the listed directory `path` (as the scan stored it), or -1.
inline int16_t listed_index(const scan::ScanResult& result, const std::string& path) {
    for (int16_t i = 0; i < result.listed_count; ++i)
        if (path == result.listed_row(i).name) return i;
    return -1;
}

inline const std::string more_up = " \x18 More \x18";
inline const std::string more_down = " \x19 More \x19";
inline const std::string no_more(9, ' ');

}  // namespace vantro::test_support
