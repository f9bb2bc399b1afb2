// The host tree and the expected texts of the journey tests.
#include "journey_support.h"

#include <stdlib.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "tests/support/file_times.h"

namespace vantro::e2e {

namespace fs = std::filesystem;

namespace {

// The epoch form of `fixed_date_text`, which file_row() appends to each row it builds: change one
// and the other must follow.
const std::time_t fixed_time = test_support::utc_time(2001, 11, 30, 0, 15);

std::string upper(std::string text) {
    // toupper is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char first.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

HostTree::HostTree() {
    // mkdtemp's name is letters and digits, 8 of them: a valid DOS name once upper-cased.
    char templ[] = "/tmp/vtXXXXXX";
    // mkdtemp writes the name over the X's in place, so `templ` has to be a writable array.
    if (::mkdtemp(templ) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = templ;
    fs::create_directories(tree());
    fs::create_directories(out());
}

HostTree::~HostTree() {
    std::error_code ec;
    // Errors go to `ec` and are dropped, since an exception leaving a destructor would end the
    // whole test process.
    fs::remove_all(root_, ec);
}

void HostTree::folder(const std::string& relative) const { fs::create_directories(tree() / relative); }

void HostTree::file(const std::string& relative, const std::string& content) const {
    const fs::path path = tree() / relative;
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the time is set; a later write would move it again.
    std::ofstream(path, std::ios::binary) << content;
    if (!test_support::set_file_time(path, fixed_time)) throw std::runtime_error("cannot date " + path.string());
}

std::string HostTree::dos(const std::string& relative_upper) const {
    // With root_ /tmp/vtAb12Cd, "BIG" gives C:\TMP\VTAB12CD\TREE\BIG\. Only the root's name is
    // upper-cased here: the caller passes `relative_upper` already in capitals, with backslashes
    // between folders.
    std::string path = "C:\\TMP\\" + upper(root_.filename().string()) + "\\TREE\\";
    if (!relative_upper.empty()) path += relative_upper + "\\";
    return path;
}

SessionOptions HostTree::options(const std::string& argument) const {
    SessionOptions options;
    if (!argument.empty()) options.args = {argument};
    options.working_dir = out().string();
    return options;
}

std::string HostTree::command(const std::string& arguments) const {
    // Only the folder is quoted; `arguments` reaches the shell as it stands, so the caller quotes
    // what needs it.
    return "cd '" + out().string() + "' && env TZ=UTC LC_ALL=C " VANTRO_BINARY " " + arguments;
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    // A file that cannot be opened inserts nothing, so it reads as an empty string, the same as an
    // empty file.
    content << in.rdbuf();
    return content.str();
}

SavedReports save_both_in_the_screen(const HostTree& tree, const std::string& argument, bool linux_mode) {
    SavedReports saved;
    SessionOptions options = tree.options(argument);
    if (linux_mode) options.args.insert(options.args.begin(), "-l");
    PtySession s(options);
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value: after a
    // failed step the rest still runs.
    EXPECT_TRUE(s.wait_for_text("Dir Name")) << s.dump();
    s.press({"Esc"});
    EXPECT_TRUE(s.wait_until([](PtySession& p) { return menu_bar_on(p, 9); })) << s.dump();
    for (const char* answer : {"n", "y"}) {
        s.press({"s", answer});
        EXPECT_TRUE(s.wait_for_text("Enter file name (ESC: Cancel): ")) << s.dump();
        s.press({"Enter"});
        EXPECT_TRUE(s.wait_for_text("Done.")) << s.dump();
        const std::filesystem::path written = tree.out() / (linux_mode ? "vantro.lst" : "VANTRO.LST");
        (answer[0] == 'n' ? saved.brief : saved.detailed) = read_file(written);
        std::filesystem::remove(written);
        s.press({"Space"});
        // Without this wait the next round could take the old "Done." for its own and read the
        // report before it is written.
        EXPECT_TRUE(s.wait_until([](PtySession& p) { return !p.screen_has("Done."); })) << s.dump();
    }
    s.press({"q"});
    EXPECT_EQ(s.wait_exit(), 1);
    return saved;
}

void make_open_and_shut(const HostTree& tree) {
    tree.file("open/a", "1");
    tree.file("shut/b", "22");
    // mkdtemp makes the root for its owner alone, so it too must be opened before another user can
    // reach the tree.
    for (const fs::path& folder : {tree.tree().parent_path(), tree.tree(), tree.tree() / "open", tree.out()})
        fs::permissions(folder, fs::perms::all, fs::perm_options::add);
    // Last, as file() could not write shut/b afterwards. Without root rights, the caller must give
    // the owner access again before HostTree can remove the folder.
    fs::permissions(tree.tree() / "shut", fs::perms::none);
}

std::string output_of(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
    ::pclose(pipe);
    return out;
}

bool others_can_run_the_program() {
    // Starts at the program itself, where the bit means execute, and climbs through its folders,
    // where it means search. The loop ends on reaching the root, which is not tested.
    for (std::filesystem::path path = VANTRO_BINARY; path != path.root_path(); path = path.parent_path())
        if ((std::filesystem::status(path).permissions() & std::filesystem::perms::others_exec) ==
            std::filesystem::perms::none)
            return false;
    return true;
}

std::string thousands(int64_t value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    // Works from the right so that an inserted comma never shifts a place still to come: 1234567
    // becomes 1234,567 at 4, then 1,234,567 at 1. The sign is added afterwards, so -100 gets no
    // comma.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), 1, ',');
    return value < 0 ? "-" + digits : digits;
}

// `count` must not be negative: the cast would turn it into a huge length.
std::string blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

std::string frame_line(char left, char right) {
    // 1 + 78 + 1 bytes, one for each of the screen's 80 columns.
    return std::string(1, left) + std::string(78, '\xC4') + std::string(1, right);
}

std::string summary_text(const std::string& scanned, int dirs, int files, int64_t bytes) {
    // The folder count goes without commas, unlike files and bytes.
    return " " + scanned + "  Dirs: " + std::to_string(dirs) + "  Files: " + thousands(files) +
           "  Bytes: " + thousands(bytes) + ".";
}

std::string dir_row(int name_width, const std::string& name, int files, int64_t bytes) {
    char text[200];
    // A name longer than `name_width` is not cut but pushes the figures to the right. The file
    // count has no commas.
    std::snprintf(text, sizeof text, " %-*s%5d %11s", name_width, name.c_str(), files, thousands(bytes).c_str());
    return text;
}

std::string dir_header(int name_width) {
    char text[200];
    std::snprintf(text, sizeof text, " %-*s Files     Size", name_width, "Dir Name");
    return text;
}

std::string file_row(const std::string& name, const std::string& ext, int64_t size) {
    char text[200];
    // 8 + 4 + 11 characters and the 16 of the date make 39, as long as name and extension fit
    // their fields.
    std::snprintf(text, sizeof text, "%-8s%-4s%11s%s", name.c_str(), ext.c_str(), thousands(size).c_str(),
                  fixed_date_text);
    return text;
}

namespace {

bool all_cells(PtySession& s, int column, int row, int width, int fg, int bg) {
    // Compares colours only, whatever the text; a width of 0 is true.
    for (int c = column; c < column + width; ++c)
        if (s.foreground(c, row) != fg || s.background(c, row) != bg) return false;
    return true;
}

}  // namespace

bool highlighted(PtySession& s, int column, int row, int width) {
    return all_cells(s, column, row, width, bright_white, red);
}

bool plain(PtySession& s, int column, int row, int width) {
    return all_cells(s, column, row, width, bright_white, blue);
}

bool menu_bar_on(PtySession& s, int row) { return highlighted(s, menu_column, row, menu_width); }

std::string snapshot(PtySession& s) {
    std::string text = s.dump();
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            text += static_cast<char>('A' + s.foreground(column, row) + 2) +
                    std::string(1, static_cast<char>('A' + s.background(column, row) + 2));
    const CursorState cursor = s.cursor();
    text += std::to_string(cursor.column) + "," + std::to_string(cursor.row) + (cursor.visible ? "v" : "h");
    return text;
}

bool ctrl_l_repainted(PtySession& s) {
    // Only output after this mark counts, or an earlier repaint would pass for the answer to this
    // key.
    const std::size_t mark = s.output().size();
    s.send("\x0c");
    return s.wait_until([&](PtySession& p) {
        const std::string_view since = std::string_view(p.output()).substr(mark);
        // The last clear is the one that counts: if a second repaint has begun, its own cursor
        // sequence must follow too. The text searched for stops before the final letter, so
        // showing and hiding the cursor both match.
        const std::size_t clear = since.rfind("\x1b[2J");
        return clear != std::string_view::npos && since.find("\x1b[?25", clear) != std::string_view::npos;
    });
}

::testing::AssertionResult ctrl_l_repaints_over(PtySession& s, const std::string& junk, const std::string& junk_text) {
    // Taken before the first Ctrl-L, so a bell at either key fails the check.
    const int bells = s.bells();
    if (!ctrl_l_repainted(s)) return ::testing::AssertionFailure() << "no repaint:\n" << s.dump();
    const std::string before = snapshot(s);
    s.write_from_outside(junk);
    // The junk must be on the screen before the second key, or the repaint could come first and
    // the comparison would prove nothing.
    if (!s.wait_for_text(junk_text)) return ::testing::AssertionFailure() << "the junk never showed:\n" << s.dump();
    if (!ctrl_l_repainted(s)) return ::testing::AssertionFailure() << "no repaint over the junk:\n" << s.dump();
    if (snapshot(s) != before) return ::testing::AssertionFailure() << "not the page before:\n" << s.dump();
    if (s.bells() != bells) return ::testing::AssertionFailure() << "the key rang the bell";
    return ::testing::AssertionSuccess();
}

void wait_out_the_bell_interval(PtySession& s) {
    constexpr auto bell_interval = std::chrono::milliseconds(100);
    // The time of the last bell is read afresh at each check, so a bell seen during the wait
    // prolongs it.
    s.wait_until([&](PtySession& p) { return std::chrono::steady_clock::now() >= p.last_bell_seen() + bell_interval; });
}

}  // namespace vantro::e2e
