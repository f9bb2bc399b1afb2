// The headless host: the PC model driven by a test. Keys are scripted, the page is read back as
// text and attributes, tones and waits are recorded without sleeping, the exit is caught, and
// drives are mounted on fixture folders. A program that waits for a key the script does not
// hold throws OutOfKeys, so the test fails instead of hanging.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/program_state.h"
#include "platform/pc/host.h"
#include "platform/platform.h"

namespace vantro::test_support {

struct ProgramExit {
    int status;
};
struct OutOfKeys {};

// In a script of keys: the window's size changing to columns x rows there.
constexpr int window_change(int columns, int rows) { return -(columns * 1000 + rows); }

class HeadlessHost final : public platform::Host {
public:
    // Power-on PC in `video_mode`, no heap budget, no drives, program state at load time.
    explicit HeadlessHost(uint8_t video_mode = 3);
    ~HeadlessHost() override;
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // Keys, in get_key's codes: the ASCII byte, or 256 + scan code for an extended key; or a
    // window_change.
    void press(int code);
    void press(std::initializer_list<int> codes);
    void type(std::string_view text);
    std::size_t keys_left() const;
    // The window a page that follows it is shown in: its size at start, and a change of it
    // scripted among the keys, which the program meets where it stands in the script.
    void set_window(int columns, int rows) { window_ = {columns, rows}; }
    void resize_window(int columns, int rows);

    // The displayed page, 1-based.
    std::string row_text(int row) const;  // all the row's characters, CP437 bytes as stored
    std::string text_at(int column, int row, int length) const;
    // The same as the terminal shows it, in UTF-8: a page byte as its CP437 glyph, a text cell as
    // its text (a double-width one once, for both its columns).
    std::string row_utf8(int row) const;
    std::string text_utf8_at(int column, int row, int length) const;
    std::vector<platform::TextCell> text_cells() const;  // the page's (2,000 at 80 x 25), row-major
    uint8_t attr_at(int column, int row) const;
    // True when every cell from `first` to `last` column of `row` has `attr`.
    bool attrs_are(int row, int first, int last, uint8_t attr) const;
    std::vector<uint8_t> page() const;  // 2 bytes a cell: 4,000 at 80 x 25
    uint16_t cursor_shape() const;
    bool cursor_hidden() const;
    int cursor_column() const;
    int cursor_row() const;

    // Sound and time.
    int beeps() const { return beeps_; }  // 120 Hz tones
    const std::vector<unsigned>& tones() const { return tones_; }
    unsigned waited_ms() const { return waited_ms_; }
    void clear_sound() {
        beeps_ = 0;
        tones_.clear();
    }
    // How often long work wrote to the console.
    int console_writes() const { return console_writes_; }

    // Runs the whole program (start-up, menu loop) over `state` until it exits; returns the exit
    // status.
    int run_program(const std::vector<std::string>& args = {});
    // What the program keeps between its commands, the last scan among it: the program's own while
    // it runs, and the test's to hand to a command it runs alone.
    app::ProgramState state;

    // Faults and drives.
    void set_heap_budget(std::optional<std::size_t> bytes);
    // A budget that leaves `bytes` free beyond what is in use now.
    void leave_heap_free(std::size_t bytes);
    void set_disk_quota(std::optional<std::uint64_t> bytes);
    void mount(char drive, const std::filesystem::path& folder, const char* current_dir = "\\");
    // Linux mode from now on: the long-name services on, their current directory the host folder
    // `current_dir` (a fixture's), as the terminal host's working folder would be.
    void use_linux_mode(const std::filesystem::path& current_dir);
    // DOS mode again.
    void use_dos_mode();

    // platform::Host
    void wait_for_key() override;
    platform::WindowSize window_size() override { return window_; }
    platform::WindowSize resized_window_size() override;
    void tone(unsigned hz) override;
    void tone_off() override {}
    void wait(unsigned milliseconds) override { waited_ms_ += milliseconds; }
    void console_written() override { ++console_writes_; }
    [[noreturn]] void exit(int status) override;

private:
    int beeps_ = 0;
    std::vector<unsigned> tones_;
    unsigned waited_ms_ = 0;
    int console_writes_ = 0;
    platform::WindowSize window_{platform::pc_page_columns, platform::pc_page_rows};
    std::deque<platform::WindowSize> resizes_;  // the scripted changes not yet met, in order
};

// Where the cell at (column, row), 1-based, starts in page(): its character, then its attribute.
std::size_t page_index(int column, int row);
// The same readings as the host's, of a page kept from an earlier moment. Text stops at the
// page's end.
std::string page_text(std::span<const uint8_t> page, int column, int row, int length);
uint8_t page_attr(std::span<const uint8_t> page, int column, int row);
// `length` cells from (column, row) of a page and its text cells, in UTF-8 as text_utf8_at.
std::string page_utf8(std::span<const uint8_t> page, std::span<const platform::TextCell> cells, int column,
                      int row, int length);
bool page_attrs_are(std::span<const uint8_t> page, int row, int first, int last, uint8_t attr);

// A temporary folder for one test's fixture tree, removed with everything in it at the end.
class FixtureDir {
public:
    FixtureDir();
    ~FixtureDir();
    FixtureDir(const FixtureDir&) = delete;
    FixtureDir& operator=(const FixtureDir&) = delete;

    const std::filesystem::path& path() const { return root_; }
    std::filesystem::path operator/(const std::string& relative) const { return root_ / relative; }
    // Makes the folder and its parents.
    std::filesystem::path dir(const std::string& relative) const;
    // Writes `content` into the file, making its folders.
    std::filesystem::path file(const std::string& relative, std::string_view content = {}) const;

private:
    std::filesystem::path root_;
};

// The bytes of a host file.
std::string read_host_file(const std::filesystem::path& path);

}  // namespace vantro::test_support
