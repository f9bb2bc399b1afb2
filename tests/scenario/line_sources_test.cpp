// Both modes' line sources over the same files: where the modes agree (plain ASCII lines ending in
// LF or CR LF, shorter than either mode wraps), the same lines from the same places, drawn as the
// same cells; and where they part, the empty line DOS mode shows after a final line feed.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "browse/line_sources.h"
#include "tests/support/headless_host.h"
#include "ui/colours.h"

namespace vantro::browse {
namespace {

namespace pf = vantro::platform;

// The lines as either mode should cut them: at each line feed, a carriage return before it left off.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t feed = text.find('\n', start);
        if (feed == std::string::npos) feed = text.size();
        std::string line = text.substr(start, feed - start);
        if (line.ends_with('\r')) line.pop_back();
        lines.push_back(line);
        start = feed + 1;
    }
    return lines;
}

TEST(LineSources, BothModesAgreeOverPlainAsciiLines) {
    test_support::HeadlessHost host;
    test_support::FixtureDir tree;
    host.use_linux_mode(tree.path());
    const std::string long_line(200, 'a');
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"line feeds, an empty line, no final feed", "one\ntwo\n\nfour"},
        {"CR LF and a final one", "one\r\ntwo\r\n"},
        {"a line of 200 and a short one", long_line + "\r\n" + "b"},
        {"one line", "x"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = tree.file("t.txt", c.text).string();
        const pf::DosFilePtr dos_file(pf::lfn_open(path.c_str(), "rb"));
        const pf::DosFilePtr host_file(pf::lfn_open(path.c_str(), "rb"));
        const pf::HeapPtr<int64_t> offsets(static_cast<int64_t*>(pf::heap_alloc(max_view_lines * sizeof(int64_t))));
        ASSERT_TRUE(dos_file && host_file && offsets);
        const int k = index_lines(dos_file.get(), offsets.get());
        const bool whole_file = pf::dos_eof(dos_file.get());
        ASSERT_TRUE(whole_file);
        DosLines dos("t.txt", dos_file.get(), offsets.get(), k - 1, whole_file);
        HostLines linux_lines(path.c_str(), host_file.get());
        ASSERT_TRUE(linux_lines.start());

        const std::vector<std::string> expected = split_lines(c.text);
        const int32_t n = linux_lines.reach(INT32_MAX);
        ASSERT_EQ(n, static_cast<int32_t>(expected.size()));
        const bool final_feed = c.text.empty() || c.text.ends_with('\n');
        ASSERT_EQ(dos.reach(INT32_MAX), n + (final_feed ? 1 : 0));

        char dos_buffer[line_buffer_bytes];
        char linux_buffer[line_buffer_bytes];
        int64_t at = 0;
        for (int32_t line = 0; line < n; ++line) {
            const LineText d = dos.line(line, dos_buffer);
            const LineText l = linux_lines.line(line, linux_buffer);
            EXPECT_EQ(d.text, expected[static_cast<std::size_t>(line)]) << line;
            EXPECT_EQ(l.text, d.text) << line;
            EXPECT_EQ(d.at, at) << line;
            EXPECT_EQ(l.at, at) << line;
            at = static_cast<int64_t>(c.text.find('\n', static_cast<std::size_t>(at))) + 1;
            for (const int16_t skip : {int16_t{0}, int16_t{8}, int16_t{177}}) {
                dos.put_cells(d.text, 2, 3, skip, 78, ui::normal_attr);
                linux_lines.put_cells(l.text, 2, 4, skip, 78, ui::normal_attr);
                EXPECT_EQ(host.text_at(2, 4, 78), host.text_at(2, 3, 78)) << line << " from " << skip;
            }
        }
        if (final_feed) {
            EXPECT_EQ(dos.line(n, dos_buffer).text, "");
        }
        // Past the known lines, nothing.
        EXPECT_EQ(linux_lines.line(n, linux_buffer).text, "");
        EXPECT_EQ(dos.line(-1, dos_buffer).text, "");
    }
}

}  // namespace
}  // namespace vantro::browse
