// The host-independent PC: the text page, the BIOS state (mode byte, cursor), the console's
// attribute and the keyboard queue. Both hosts run this same model, so a test sees exactly the
// cells a user sees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/platform.h"

namespace vantro::platform {

// Grey on black: the page and the console at power-on.
inline constexpr uint8_t power_on_attr = 0x07;

// The cursor shape a mode starts with: scan lines 6-7 of a colour cell, 11-12 of a mono one.
constexpr uint16_t start_cursor_shape(uint8_t video_mode) { return video_mode == 7 ? 0x0B0C : 0x0607; }

// The cells of a page of `columns` x `rows`.
constexpr std::size_t page_cells(int columns, int rows) { return static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows); }

struct PcModel {
    uint8_t video_mode = 3;
    int columns = pc_page_columns;  // the page's size; each page below holds its cells row-major
    int rows = pc_page_rows;
    std::vector<uint8_t> page = std::vector<uint8_t>(page_cells(columns, rows) * 2);     // the displayed page
    std::vector<uint8_t> scratch = std::vector<uint8_t>(page_cells(columns, rows) * 2);  // what a wrong segment writes into
    std::vector<TextCell> text = std::vector<TextCell>(page_cells(columns, rows));          // beside the displayed page
    std::vector<TextCell> scratch_text = std::vector<TextCell>(page_cells(columns, rows));  // beside the scratch page
    uint16_t cursor_shape = start_cursor_shape(video_mode);
    int cursor_column = 1;  // 1-based, where the console writes next
    int cursor_row = 1;
    uint8_t console_attr = power_on_attr;
    uint8_t start_attr = power_on_attr;
    std::deque<BiosKey> keys;
    // How many lines the console has scrolled the whole page up, ever; a host may then scroll
    // its screen as a whole too, rather than redraw the rows that moved.
    uint32_t page_scrolls = 0;
};

// The one PC of the process.
PcModel& pc();

// Back to power-on: a blank 80 x 25 page in power_on_attr, the mode's start-up cursor shape,
// cursor at (1, 1), console attribute power_on_attr, empty keyboard queue.
void pc_reset(uint8_t video_mode);

// Called each time the program reads a key, before it may wait there for as long as the user
// likes: the DOS layer lets go of the folders it must not hold meanwhile. Null for none.
void pc_set_key_read_hook(void (*hook)());

// What a host queues when the window's size changed, for a page that follows the window (one
// at a time: a host queues none while one waits); the program never reads it as a key.
inline constexpr BiosKey window_resized_key{0, 0xFE};
bool is_window_resized(BiosKey key);
// Whether the page follows the window (follow_window), so a host has a change to queue.
bool page_follows_window();

// The segment of the displayed page for a mode.
constexpr uint16_t active_segment(uint8_t video_mode) { return video_mode == 7 ? 0xB000 : 0xB800; }

}  // namespace vantro::platform
