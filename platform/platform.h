// The one header through which the program reaches the machine beneath it: the PC's text page,
// BIOS video and keyboard, the console layer, the speaker and clock, the process, the DOS file
// services and the heap. Everything here behaves as the program expects of a PC under DOS; how
// that is done on a POSIX host is the platform's own business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vantro::platform {

// ---- Text page and BIOS video ----------------------------------------------------------------

// The page's size in cells. At power-on it is the PC's own 80 x 25; the program sets the size it
// lays its screens out for once at start-up, before it draws. A size is brought inside
// pc_page_columns x pc_page_rows to max_page_columns x max_page_rows; a new size gives a blank
// page in power_on_attr (the cursor kept on it), an unchanged one changes nothing.
inline constexpr int pc_page_columns = 80;
inline constexpr int pc_page_rows = 25;
inline constexpr int max_page_columns = 500;
inline constexpr int max_page_rows = 200;
void set_page_size(int columns, int rows);
int page_columns();
int page_rows();

// A page that follows the window it is shown in, from now on: its size is the window's now, and
// after every change of the window the next key read meets the change first and hands
// `on_resize` the window's size, for it to set the page's (set_page_size) and draw it again,
// before the read goes on for a key. A burst of changes comes as few calls, each with the
// window's latest size.
void follow_window(void (*on_resize)(int columns, int rows));

// The page at segment:0000: page_columns() x page_rows() cells of a character and an attribute,
// row-major (4,000 bytes at 80 x 25). Only the active adapter's segment (0xB800 in modes 2 and 3,
// 0xB000 in mode 7) is the displayed page; any other segment gives a scratch page that nobody
// sees. The pointer stays valid until the page's size changes.
uint8_t* video_memory(uint16_t segment);

// Beside the page, one text cell per character cell, for the characters code page 437 has not
// (Linux mode shows the host's names and files in UTF-8). A cell of kind `glyph` shows its text
// (one character with its combining marks, UTF-8) instead of the page's byte at the same place;
// a double-width character is a `wide` cell followed by a `right_half`. The page's bytes and
// attributes stay the cells' truth for everything else: a `plain` cell shows its page byte, and
// so does a `wide` cell without its right half beside it, a `right_half` without its wide cell
// and a `glyph` with no text. Every BIOS and console write of the page makes the cells it writes
// plain (a scroll moves them with their rows); the program makes plain the cells it writes into
// video memory itself. As with video_memory, a segment that is not the displayed page's gives
// scratch cells nobody sees. The pointer stays valid until the page's size changes.
struct TextCell {
    enum Kind : uint8_t { plain = 0, glyph, wide, right_half };
    char utf8[15];  // zero-terminated: 14 bytes hold a character and a few combining marks
    Kind kind;
};
TextCell* video_text_cells(uint16_t segment);

// The BIOS video-mode byte at 0040:0049: 2, 3 or 7.
uint8_t bios_video_mode();

// INT 10h 03h and 01h: the cursor shape word (high byte first scan line, low byte last); with
// cursor_hidden_bit set the cursor is not shown.
inline constexpr uint16_t cursor_hidden_bit = 0x2000;
uint16_t bios_get_cursor_shape();
void bios_set_cursor_shape(uint16_t shape);

// INT 10h 06h: scroll a window up by `lines` (0 blanks it), new rows in `attr`. Corners are
// 0-based and inclusive, as the BIOS takes them, but wider than its bytes, since a page may have
// more columns than a byte counts; a window outside the page is cut to it.
void bios_scroll_up(uint8_t lines, uint8_t attr, int top, int left, int bottom, int right);

// INT 16h 00h: waits for a key and removes it from the buffer. An extended key has ascii 0.
struct BiosKey {
    uint8_t ascii;
    uint8_t scan;
};
BiosKey bios_read_key();
// INT 16h 01h: whether a key waits in the buffer, and which (`key`), without removing it or
// waiting for one. Long work asks it to let Esc stop it; the host takes what the keyboard has
// sent meanwhile.
bool bios_key_ready(BiosKey& key);
// INT 16h 01h and 00h until no key is left, as a program empties the keyboard's buffer: every
// key typed and not yet read, the host's own that have not reached the buffer too, is dropped.
void bios_drop_typed_keys();

// ---- Console layer (1-based column and row, to the page's last) -----------------------------

void console_goto(int column, int row);
int console_column();
int console_row();
// Writes at the cursor in the console attribute: CR to column 1, LF down a row (on the last row
// the page scrolls up one line and that row is blanked in the console attribute), wrap after the
// last column.
void console_put_char(char c);
void console_put_text(const char* text);
void console_set_attr(uint8_t attr);
// The attribute in force when the program started (bit 7 cleared).
uint8_t console_start_attr();

// ---- Speaker and time ------------------------------------------------------------------------

void speaker_tone(unsigned hz);
void speaker_off();
void wait_ms(unsigned milliseconds);

// ---- Process ---------------------------------------------------------------------------------

[[noreturn]] void process_exit(int status);

// ---- Heap ------------------------------------------------------------------------------------

// Every block the program allocates comes from here, so running short is real: null when the
// heap has no room. The caller owns the block until it hands it to heap_free.
void* heap_alloc(std::size_t bytes);
// count * size bytes, all zero; null when the heap has no room (or the product overflows).
void* heap_alloc_zeroed(std::size_t count, std::size_t size);
void heap_free(void* block);  // null is ignored

struct HeapFree {
    void operator()(void* block) const { heap_free(block); }
};
// Sole owner of one heap block.
template <class T>
using HeapPtr = std::unique_ptr<T, HeapFree>;

// ---- DOS directory search (INT 21h 4Eh / 4Fh) ------------------------------------------------

namespace dos_attr {
inline constexpr uint8_t read_only = 0x01;
inline constexpr uint8_t hidden = 0x02;
inline constexpr uint8_t system = 0x04;
inline constexpr uint8_t volume = 0x08;
inline constexpr uint8_t directory = 0x10;
inline constexpr uint8_t archive = 0x20;
}  // namespace dos_attr

// The DOS errors a search leaves in its record (or a long-name call gives back) when it fails.
namespace dos_error {
inline constexpr int file_not_found = 2;       // no entry matches
inline constexpr int path_not_found = 3;       // a folder of the path is missing (gone), or no folder
inline constexpr int too_many_open_files = 4;  // no descriptor to be had for a folder on the way
inline constexpr int access_denied = 5;        // the folder exists but cannot be read
inline constexpr int not_enough_memory = 8;
inline constexpr int no_more_files = 18;       // find next after the last entry
}  // namespace dos_error
namespace lfn_error = dos_error;

struct SearchState;     // the platform's own
struct LfnSearchState;  // the platform's own
class ScanReadAhead;    // a walk's, below

// The DOS search record. Each search site owns one, so nested searches never disturb each
// other; the record releases its search when it goes out of scope.
struct FindRecord {
    uint8_t attrib = 0;
    uint16_t time = 0;   // DOS packed time of the last write
    uint16_t date = 0;   // DOS packed date of the last write
    int32_t size = 0;
    char name[13] = {};  // up to 8 characters, a dot, up to 3
    int error = 0;       // after -1: one of dos_error

    FindRecord();
    ~FindRecord();
    FindRecord(const FindRecord&) = delete;
    FindRecord& operator=(const FindRecord&) = delete;

    std::unique_ptr<SearchState> state;
};

// `pattern` is a DOS path whose last component may hold ? and * (the program passes
// directory + "*.*"). Normal files always match; hidden, system and directory entries only when
// `mask` has their bit. 0 while an entry is found, -1 when there is none (or no more), with
// `record.error` saying why: a search that could not go on for want of memory or descriptors
// says so, so that it is never taken for a folder's end. A walk's search is given the walk's
// read-ahead as `walk`, which outlives the search.
int dos_find_first(const char* pattern, uint8_t mask, FindRecord& record, ScanReadAhead* walk = nullptr);
int dos_find_next(FindRecord& record);

// INT 21h 19h + 47h: "C:\WORK" (drive, colon, backslash, the current directory of the current
// drive without a closing backslash; just "C:\" at the root). `buffer` holds 80 bytes.
void dos_get_current_dir(char* buffer);

// ---- A walk's read-ahead ----------------------------------------------------------------------

// How many threads read the folders of a walk, the walk's own included: 1 is the walk alone, with
// no other thread at all; 0 (the default) one more than the processors the process may run on,
// or 1 when it may run on one.
void dos_set_scan_jobs(int jobs);
// What that comes to now.
int dos_scan_jobs();

class WalkAhead;  // the platform's own

// A walk's read-ahead, which the walk holds while it runs and gives each of its searches: the
// folders they list are read ahead by other threads in the order a walk of the tree takes them,
// so that the next searches find them read (and proven unchanged since), and a folder a search
// returns is opened once for the path into it that follows. Its threads end, and the descriptors
// they hold close, with it. The walk's thread alone uses it; each walk holds its own.
class ScanReadAhead {
public:
    ScanReadAhead();
    ~ScanReadAhead();
    ScanReadAhead(const ScanReadAhead&) = delete;
    ScanReadAhead& operator=(const ScanReadAhead&) = delete;

    // Null when there was no memory for it: the searches given it are then as any.
    WalkAhead* ahead() const { return ahead_.get(); }

private:
    std::unique_ptr<WalkAhead> ahead_;
};

// ---- Long names ------------------------------------------------------------------------------

// True when the host gives this run the long-name services that a later DOS gave programs
// wanting the host's own names: the program then runs in Linux mode.
bool lfn_active();

// Host paths are '/'-separated byte strings of any length, absolute or relative to the current
// directory (the host's working folder). They are resolved one component at a time through open
// folders, never handed to the kernel whole, so no length limit of the host applies.


// A host path's own status (of a folder or file).
struct LfnStatus {
    int64_t size = 0;        // st_size: a folder's own, as the host counts it
    int64_t disk_size = 0;   // its allocated blocks, in bytes
    int64_t write_time = 0;  // seconds since 1970
    uint64_t device = 0;
    uint64_t inode = 0;
};

// The long-name search record (INT 21h 714Eh / 714Fh). Each search site owns one; the record
// releases its search when it goes out of scope.
struct LfnFindRecord {
    uint8_t attrib = 0;       // as DOS sets it: directory, hidden (a leading dot), read-only, archive
    int64_t size = 0;         // exact, in bytes; a symbolic link's own size; 0 for a folder
    int64_t write_time = 0;   // of the last write, seconds since 1970-01-01 00:00 UTC, any year
    const char* name = "";    // the host's own bytes; valid until the next call on this record
    int error = 0;            // after -1: one of lfn_error
    // The disk space it takes: its allocated blocks, in bytes (less than its size when sparse);
    // 0 for a folder.
    int64_t disk_size = 0;
    // What tells one file of several names (hard links): `links` names it has, and with more
    // than one, the same (device, inode) under each of them.
    uint32_t links = 0;
    uint64_t device = 0;
    uint64_t inode = 0;
    // Neither a regular file nor a folder: a symbolic link, FIFO, socket or device.
    bool special = false;
    // A file counted in what lfn_find_files gives for its folder.
    bool summed = false;
    // After a first search that read its folder: that folder's own status, as it was when its
    // names were read (so that a walk's writer need not ask for it again).
    bool folder_known = false;
    LfnStatus folder;

    LfnFindRecord();
    ~LfnFindRecord();
    LfnFindRecord(const LfnFindRecord&) = delete;
    LfnFindRecord& operator=(const LfnFindRecord&) = delete;

    std::unique_ptr<LfnSearchState> state;
};

// `pattern` is a host path whose last component may hold ? and * (matched byte for byte, case
// kept; "*" is every entry). A folder's entries come in byte order of their names, "." and ".."
// first in every folder but "/". Normal files always match; hidden, system and directory entries
// only when `mask` has their bit. 0 while an entry is found, -1 when there is none (or no more),
// with `record.error` saying why. `walk`: as for dos_find_first.
int lfn_find_first(const char* pattern, uint8_t mask, LfnFindRecord& record, ScanReadAhead* walk = nullptr);
int lfn_find_next(LfnFindRecord& record);

// The files of a search's folder, summed as it was read: how many, their bytes and their disk
// space.
struct LfnFolderFiles {
    int64_t count = 0;
    int64_t bytes = 0;
    int64_t disk_size = 0;
};
// After a first search of every entry ("*", hidden and system ones too) that found one: the files
// of its folder, each marked `summed` when the search returns it. False when they cannot all be
// summed: one of them has several names, whose disk space counts at its first name met (unless
// `with_disk_size` is false, when that does not matter).
bool lfn_find_files(const LfnFindRecord& record, bool with_disk_size, LfnFolderFiles& files);
// lfn_find_next passing over the files lfn_find_files summed: the next folder, or an entry that
// was listed as one and is not any more.
int lfn_find_next_folder(LfnFindRecord& record);

// INT 21h 7160h: `path` as a full host path into `out` of `capacity` bytes: "~" and "~user" at
// its start expanded as a shell does, a relative path put after the current directory, "." and
// ".." taken away by their meaning, repeated separators made one; a folder's path keeps its
// closing '/' when it had one. The last component may hold wildcards and need not exist. False
// when the result does not fit, or "~user" names no user.
bool lfn_full_path(const char* path, char* out, std::size_t capacity);

// INT 21h 7160h CL=2: the real path of the folder `path` names, as `cd` there and `pwd -P` give
// it: made full as lfn_full_path makes it, then every symbolic link on the way followed, into
// `out` of `capacity` bytes with a closing '/'. False when it names no folder that can be
// reached, or the result does not fit.
bool lfn_real_folder(const char* path, char* out, std::size_t capacity);

// Why `path` names no folder that can be reached, as the host's errno (ENOENT, ENOTDIR, EACCES,
// ...), the path taken as lfn_real_folder takes it; 0 when it names one.
int lfn_folder_error(const char* path);

// INT 21h 7147h: the current directory as a full host path ending in '/', into `out` of
// `capacity` bytes; false when it does not fit.
bool lfn_get_current_dir(char* out, std::size_t capacity);

// A write_time in local time, for any year.
struct LocalStamp {
    int64_t year;
    uint8_t month;  // 1-12
    uint8_t day;    // 1-31
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    int32_t utc_offset = 0;  // seconds east of UTC at that time (0 past what the C library converts)
};
LocalStamp lfn_local_time(int64_t write_time);
// DOS's packed date and time words, local as DOS keeps them, with the host zone's offset from
// UTC at that time.
LocalStamp dos_words_local_time(uint16_t date, uint16_t time);

// The host's clock, seconds since 1970-01-01 00:00 UTC.
int64_t lfn_current_time();

// `path`'s own status, a final link not followed (a closing '/' does follow it). False, `status`
// left as it was, when `path` cannot be looked at (or is longer than the host takes).
bool lfn_status(const char* path, LfnStatus& status);

// ---- DOS files -------------------------------------------------------------------------------

struct DosFile;  // the platform's own

// "rt" and "rb" open an existing regular file for reading; "wt" creates or empties one and
// writes each "\n" as CR LF. Null, at once and without blocking, when it cannot be opened.
DosFile* dos_open(const char* path, const char* mode);
int dos_close(DosFile* file);  // 0, or -1 when flushing failed; null is ignored
int dos_getc(DosFile* file);   // the next byte, or -1 at the end of the file
bool dos_eof(DosFile* file);   // set once a read has found the end of the file
// Reads up to and including the first line feed, at most size - 1 bytes, and terminates the
// buffer; null when nothing could be read.
char* dos_gets(char* buffer, int size, DosFile* file);
// INT 21h 3Fh: up to `size` bytes into `buffer`; the number read, 0 at the end of the file (which
// then sets dos_eof), -1 for a file not open for reading.
int64_t dos_read(DosFile* file, char* buffer, std::size_t size);
int64_t dos_tell(DosFile* file);
int dos_seek(DosFile* file, int64_t offset);  // from the start; 0 or -1
// The open file's size as it is now, which others may have changed since it was opened; -1
// when it cannot be told.
int64_t dos_file_size(DosFile* file);
// INT 21h 40h: `size` bytes as they are (in text mode each "\n" still as CR LF); the number of
// bytes, or -1 when the write failed.
int64_t dos_write(DosFile* file, const char* bytes, std::size_t size);
// Formatted write; the number of bytes, or -1 when the write failed.
int dos_printf(DosFile* file, const char* format, ...) __attribute__((format(printf, 2, 3)));

// INT 21h 716Ch: the long-name open of a host path. "rb" reads a regular file (or a link to
// one); "wb" creates or empties one and writes its bytes as given (no CR LF). The same refusals
// as dos_open: never through a link, never a read-only or hidden file emptied, never a folder,
// FIFO, socket or device. Null, at once and without blocking, when it cannot be opened.
DosFile* lfn_open(const char* path, const char* mode);

struct DosFileClose {
    void operator()(DosFile* file) const { dos_close(file); }
};
// Sole owner of one open file; closing is the destructor's.
using DosFilePtr = std::unique_ptr<DosFile, DosFileClose>;

}  // namespace vantro::platform
