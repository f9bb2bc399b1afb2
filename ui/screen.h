// Screen primitives: text straight into the text page, window blanking and cursor shapes through
// the BIOS, keys from the BIOS keyboard, and the error beep. Coordinates are 1-based.
#pragma once

#include <cstdint>

namespace vantro::ui {

// Key codes as get_key yields them: the ASCII byte, or 256 + the scan code of an extended key.
namespace key {
inline constexpr int backspace = 8;
inline constexpr int tab = 9;
inline constexpr int enter = 13;
inline constexpr int esc = 27;
inline constexpr int space = 32;
inline constexpr int shift_tab = 256 + 0x0F;
inline constexpr int f1 = 256 + 0x3B;
inline constexpr int home = 256 + 0x47;
inline constexpr int up = 256 + 0x48;
inline constexpr int pgup = 256 + 0x49;
inline constexpr int left = 256 + 0x4B;
inline constexpr int right = 256 + 0x4D;
inline constexpr int end = 256 + 0x4F;
inline constexpr int down = 256 + 0x50;
inline constexpr int pgdn = 256 + 0x51;
inline constexpr int ins = 256 + 0x52;
inline constexpr int del = 256 + 0x53;
inline constexpr int ctrl_left = 256 + 0x73;
inline constexpr int ctrl_home = 256 + 0x77;
// The BIOS scan code of an extended key, for loops that read the BIOS keyboard themselves.
constexpr uint8_t scan_code(int code) { return static_cast<uint8_t>(code - 256); }
}  // namespace key

// Where the cell at (column, row) starts in the text page: its character byte, then its attribute.
int cell_offset(int column, int row);
// Writes text's bytes into consecutive cells from (column, row), all in `attr`, each cell then
// showing its byte (not a text cell's text); no clipping, so text past the last column goes on
// at column 1 of the next row. The cursor does not move.
void put_text(int column, int row, const char* text, uint8_t attr);
// Blanks the rectangle (corners inclusive) in `attr`. The cursor does not move.
void clear_region(int left, int top, int right, int bottom, uint8_t attr);
void show_cursor(int visible);
// The insert (tall block) or overwrite (underline) shape for the adapter; always visible.
void set_edit_cursor(int insert);
// 120 Hz for 100 ms: the answer to every refused key.
void beep();
// A BIOS key as the key codes above: its ASCII code, or 256 + its scan code when that is 0.
int key_code(uint8_t ascii, uint8_t scan);
// Waits for a key and gives its code.
int get_key();
// The code of the key that waits, without taking it, or -1 when none does: long work looks, so
// that Esc can stop it.
int waiting_key();
// The key that closes a message: get_key, where the mode says so (ui_mode) after the keys typed
// ahead are dropped.
int get_message_key();
// count copies of buffer[0], then a zero byte; buffer holds count + 1 bytes. Returns buffer.
char* fill_text(char* buffer, char character, uint16_t count);

}  // namespace vantro::ui
