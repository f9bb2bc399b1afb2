// The headless host.
#include "tests/support/headless_host.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "app/program.h"
#include "app/run_mode.h"
#include "platform/dos/dos_control.h"
#include "platform/pc/heap_control.h"
#include "platform/pc/pc_model.h"
#include "platform/pc/shown_cells.h"
#include "platform/platform.h"
#include "platform/terminal/cp437.h"
#include "ui/screen.h"

namespace vantro::test_support {

namespace pf = vantro::platform;

// The PC model, heap budget, DOS services and run mode are process-wide, so a new host resets them
// instead of taking over what an earlier test left. Two hosts alive at once would share them, and
// the end of either would uninstall the other.
HeadlessHost::HeadlessHost(uint8_t video_mode) {
    pf::pc_reset(video_mode);
    pf::heap_set_budget(std::nullopt);
    pf::dos_reset();
    pf::install_host(this);
    app::reset_program_state();
    app::choose_run_mode(false);
}

HeadlessHost::~HeadlessHost() {
    pf::heap_set_budget(std::nullopt);
    app::reset_program_state();
    // These rows hang from this host's own `state`, which the reset above is not given.
    state.scan.free_rows();
    app::choose_run_mode(false);
    pf::dos_reset();
    // Last, so that the platform keeps no pointer to a host that is gone.
    pf::install_host(nullptr);
}

void HeadlessHost::press(int code) {
    if (code < 0) {
        // Undoes window_change's packing: -132043 gives 132 columns and 43 rows. Rows must stay
        // below 1000 or they spill into the columns.
        resize_window(-code / 1000, -code % 1000);
    } else if (code >= 256) {
        // The zero first byte marks an extended key: 328 is stored as {0, 72}.
        pf::pc().keys.push_back({0, static_cast<uint8_t>(code - 256)});
    } else {
        pf::pc().keys.push_back({static_cast<uint8_t>(code), 0});
    }
}

void HeadlessHost::press(std::initializer_list<int> codes) {
    for (int code : codes) press(code);
}

void HeadlessHost::type(std::string_view text) {
    // Without the cast, a byte from 0x80 up would be negative where char is signed, and press
    // would take it for a window change.
    for (char c : text) press(static_cast<uint8_t>(c));
}

void HeadlessHost::resize_window(int columns, int rows) {
    // The size waits here while its marker stands among the keys; setting window_ at once would
    // show the program the new size before it had read the keys scripted ahead of it.
    resizes_.push_back({columns, rows});
    pf::pc().keys.push_back(pf::window_resized_key);
}

pf::WindowSize HeadlessHost::resized_window_size() {
    // Each call uses up one scripted size, so calls must match the marker keys one to one. With
    // none left, the current size is given again.
    if (!resizes_.empty()) {
        window_ = resizes_.front();
        resizes_.pop_front();
    }
    return window_;
}

std::size_t HeadlessHost::keys_left() const { return pf::pc().keys.size(); }

std::string HeadlessHost::row_text(int row) const { return text_at(1, row, pf::page_columns()); }

std::string HeadlessHost::text_at(int column, int row, int length) const {
    return page_text(pf::pc().page, column, row, length);
}

std::string HeadlessHost::row_utf8(int row) const { return text_utf8_at(1, row, pf::page_columns()); }

std::string HeadlessHost::text_utf8_at(int column, int row, int length) const {
    return page_utf8(pf::pc().page, pf::pc().text, column, row, length);
}

std::vector<pf::TextCell> HeadlessHost::text_cells() const { return {pf::pc().text.begin(), pf::pc().text.end()}; }

uint8_t HeadlessHost::attr_at(int column, int row) const { return page_attr(pf::pc().page, column, row); }

bool HeadlessHost::attrs_are(int row, int first, int last, uint8_t attr) const {
    return page_attrs_are(pf::pc().page, row, first, last, attr);
}

std::vector<uint8_t> HeadlessHost::page() const {
    return {pf::pc().page.begin(), pf::pc().page.end()};
}

uint16_t HeadlessHost::cursor_shape() const { return pf::pc().cursor_shape; }

// Only this bit counts: shape 0x2607 is hidden, 0x0607 is not.
bool HeadlessHost::cursor_hidden() const { return (pf::pc().cursor_shape & 0x2000) != 0; }

int HeadlessHost::cursor_column() const { return pf::pc().cursor_column; }

int HeadlessHost::cursor_row() const { return pf::pc().cursor_row; }

int HeadlessHost::run_program(const std::vector<std::string>& args) {
    // Owns the argument text that argv points into, so it must not grow once the pointers are
    // taken. Two arguments give a count of 3 and four pointers, the last one null.
    std::vector<std::string> storage{"vantro"};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : storage) argv.push_back(a.data());
    argv.push_back(nullptr);
    // exit() throws ProgramExit, which ends the run here. OutOfKeys is not caught, so it reaches
    // the test.
    try {
        app::program_main(state, static_cast<int>(storage.size()), argv.data());
    } catch (const ProgramExit& e) {
        return e.status;
    }
}

void HeadlessHost::set_heap_budget(std::optional<std::size_t> bytes) { pf::heap_set_budget(bytes); }

void HeadlessHost::leave_heap_free(std::size_t bytes) {
    // The budget covers what is already in use: with 5000 bytes taken, asking for 200 sets 5200.
    pf::heap_set_budget(pf::heap_bytes_in_use() + bytes);
}

void HeadlessHost::set_disk_quota(std::optional<std::uint64_t> bytes) { pf::dos_set_disk_quota(bytes); }

void HeadlessHost::mount(char drive, const std::filesystem::path& folder, const char* current_dir) {
    // The drive comes first, since the current directory is set on it.
    if (!pf::dos_mount(drive, folder.string())) throw std::runtime_error("mount failed: " + folder.string());
    if (!pf::dos_set_current(drive, current_dir)) throw std::runtime_error("no such current dir");
}

void HeadlessHost::use_dos_mode() {
    pf::dos_enable_long_names(false);
    app::choose_run_mode(false);
}

void HeadlessHost::use_linux_mode(const std::filesystem::path& current_dir) {
    pf::dos_enable_long_names(true);
    app::choose_run_mode(true);
    // A relative path is resolved against the test process's own working folder.
    const std::string folder = std::filesystem::absolute(current_dir).string();
    if (!pf::dos_set_long_name_current_dir(folder)) throw std::runtime_error("no such folder: " + folder);
}

void HeadlessHost::wait_for_key() {
    // Takes no key. The script is the only source of keys, so waiting on an empty queue would
    // never end.
    if (pf::pc().keys.empty()) throw OutOfKeys{};
}

void HeadlessHost::tone(unsigned hz) {
    tones_.push_back(hz);
    if (hz == 120) ++beeps_;
}

// Throwing keeps the promise not to return without ending the test process.
void HeadlessHost::exit(int status) { throw ProgramExit{status}; }

std::size_t page_index(int column, int row) { return static_cast<std::size_t>(ui::cell_offset(column, row)); }

std::string page_text(std::span<const uint8_t> page, int column, int row, int length) {
    std::string text;
    for (int i = 0; i < length; ++i) {
        const std::size_t offset = page_index(column + i, row);
        // Only the page's end stops the reading, not the row's; page_utf8 stops at the row's last
        // column.
        if (offset >= page.size()) break;
        text.push_back(static_cast<char>(page[offset]));
    }
    return text;
}

std::string page_utf8(std::span<const uint8_t> page, std::span<const pf::TextCell> cells, int column, int row,
                      int length) {
    std::string text;
    const int columns = pf::page_columns();
    // The dimensions are those of the current page, so a kept page must be read while the page
    // still has the size it was kept at.
    if (row < 1 || row > pf::page_rows() || cells.size() < pf::page_cells(columns, pf::page_rows())) return text;
    const pf::TextCell* row_cells = cells.data() + static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns);
    for (int c = column; c < column + length && c <= columns; ++c) {
        // Columns left of the page are skipped but still count towards the length: column 0 with
        // length 3 reads columns 1 and 2.
        if (c < 1) continue;
        switch (pf::shown_kind(row_cells, c - 1, columns)) {
        case pf::TextCell::plain: text += pf::cp437_to_utf8[page[page_index(c, row)]]; break;
        case pf::TextCell::glyph:
        // A double-width character in columns 5 and 6 is added once when reading starts at 5, and
        // becomes a single space when it starts at 6.
        case pf::TextCell::wide: text += row_cells[c - 1].utf8; break;
        case pf::TextCell::right_half:
            // Its character stands in the cell before, unless that lies outside what is read.
            if (c == column) text += ' ';
            break;
        }
    }
    return text;
}

// The cell must lie on the page; no bound is checked here.
uint8_t page_attr(std::span<const uint8_t> page, int column, int row) { return page[page_index(column, row) + 1]; }

bool page_attrs_are(std::span<const uint8_t> page, int row, int first, int last, uint8_t attr) {
    // Both ends are included, and a range with `first` past `last` holds trivially.
    for (int c = first; c <= last; ++c) {
        if (page_attr(page, c, row) != attr) return false;
    }
    return true;
}

FixtureDir::FixtureDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "vantro-test-XXXXXX").string();
    // mkdtemp rewrites the X's in place, so each fixture gets a folder of its own.
    if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = templ;
}

FixtureDir::~FixtureDir() {
    std::error_code ec;
    // Restore write and search bits a test may have taken away, so everything can go.
    for (auto it = std::filesystem::recursive_directory_iterator(
             root_, std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // The bits are restored before the iterator advances, because advancing is what opens the
        // folder. Links are passed over, as changing permissions through one could reach a folder
        // outside the fixture.
        if (it->is_directory(ec) && !it->is_symlink(ec))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(root_, ec);
}

std::filesystem::path FixtureDir::dir(const std::string& relative) const {
    // An absolute argument would replace root_ altogether, so it must be relative.
    auto p = root_ / relative;
    std::filesystem::create_directories(p);
    return p;
}

std::filesystem::path FixtureDir::file(const std::string& relative, std::string_view content) const {
    auto p = root_ / relative;
    std::filesystem::create_directories(p.parent_path());
    // Opening empties a file that already exists, and binary mode keeps the bytes as given.
    std::ofstream out(p, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return p;
}

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string read_host_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace vantro::test_support
