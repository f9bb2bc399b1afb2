// What the journey tests share: a folder tree on the host whose DOS path is known, the texts the
// program builds from it, and checks of the bar and the frame on a PtySession's screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/support/pty/pty_session.h"

namespace vantro::e2e {

// Palette indexes of the program's attributes 0x1F (normal) and 0x4F (highlight) in ANSI colours.
inline constexpr int bright_white = 15;
inline constexpr int blue = 4;
inline constexpr int red = 1;

// A tree under /tmp: `tree/` is what the journeys scan, `out/` the working folder where reports go,
// so that writing one never changes what was scanned. Removed with the object.
class HostTree {
public:
    HostTree();
    ~HostTree();
    HostTree(const HostTree&) = delete;
    HostTree& operator=(const HostTree&) = delete;

    void folder(const std::string& relative) const;
    // Every file gets the same time, 30 November 2001 00:15 UTC, so its date column is known.
    void file(const std::string& relative, const std::string& content) const;

    std::filesystem::path tree() const { return root_ / "tree"; }
    std::filesystem::path out() const { return root_ / "out"; }
    // The DOS path of tree/ (or of a folder below it), with its closing backslash.
    std::string dos(const std::string& relative_upper = "") const;
    // The session's options: working folder out/, the scan's argument if any.
    SessionOptions options(const std::string& argument) const;
    // The same for a shell (tmux runs one): into out/, then the program with `arguments`.
    std::string command(const std::string& arguments) const;

private:
    std::filesystem::path root_;
};

// The bytes of a host file.
std::string read_file(const std::filesystem::path& path);

// Save Report To File in the full screen after a scan of `argument` (in Linux mode when
// `linux_mode`): without details, then with them, each taken away as soon as it is written so the
// next save asks nothing.
struct SavedReports {
    std::string brief, detailed;
};
SavedReports save_both_in_the_screen(const HostTree& tree, const std::string& argument, bool linux_mode = false);

// In `tree`: open/a of 1 byte and shut/b of 2, every folder from tree/'s parent down and out/
// open to all, and shut/ to nobody (its owner too, without root rights).
void make_open_and_shut(const HostTree& tree);

// What `command` (run by the shell) prints on standard output.
std::string output_of(const std::string& command);

// Whether the user nobody can run the built program: every folder on its path searchable by all.
bool others_can_run_the_program();

inline constexpr const char* fixed_date_text = " 11-30-01 12:15a";

std::string thousands(int64_t value);
std::string blanks(int count);
std::string frame_line(char left, char right);
// The summary line's text, as row 4 shows it from column 4.
std::string summary_text(const std::string& scanned, int dirs, int files, int64_t bytes);
// A directory row of the list, from column 2, and the column header above it.
std::string dir_row(int name_width, const std::string& name, int files, int64_t bytes);
std::string dir_header(int name_width);
// A row of the file list box, from column 38.
std::string file_row(const std::string& name, const std::string& ext, int64_t size);

// True when every cell of the run has the highlight's colours (white on red), or all the normal
// colours (white on blue).
bool highlighted(PtySession& s, int column, int row, int width);
bool plain(PtySession& s, int column, int row, int width);

// The main menu's labels fill these columns of rows 8 to 12.
inline constexpr int menu_column = 26;
inline constexpr int menu_width = 26;
// True when the menu's bar stands on `row`: its whole label in the highlight's colours.
bool menu_bar_on(PtySession& s, int row);

// The cells of the whole screen with their colours, to tell that nothing at all changed.
std::string snapshot(PtySession& s);

// Types Ctrl-L and waits for the whole repaint it brings: a cleared window, every cell, then the
// cursor's visibility, which the program sends last. False when none came.
bool ctrl_l_repainted(PtySession& s);
// Writes `junk` on the terminal as another program would (showing `junk_text`), then types
// Ctrl-L: a success when the screen then is exactly as before and no bell rang, the program
// never having seen the key. "Before" is the screen of a first Ctrl-L, so that it is known whole.
::testing::AssertionResult ctrl_l_repaints_over(PtySession& s, const std::string& junk, const std::string& junk_text);

// Keys refused within one bell interval (100 ms) of the program's last bell ring with that bell.
// The program rang it before the session saw it, so one interval after that sighting the next
// refused key provably rings its own: this waits for that.
void wait_out_the_bell_interval(PtySession& s);

}  // namespace vantro::e2e
