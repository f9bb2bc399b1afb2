// The viewer's two line sources, one a mode.
#pragma once

#include <cstdint>
#include <string_view>

#include "browse/line_index.h"
#include "browse/line_source.h"
#include "platform/platform.h"
#include "scan/file_list.h"
#include "ui/action.h"

namespace vantro::browse {

inline constexpr int max_view_lines = 16000;
inline constexpr int max_line_bytes = 254;

// Fills offsets[1..] (max_view_lines entries in all) with the start of each line after the
// first: after a line feed, at the end of the file, or after max_line_bytes bytes. Returns the
// index of the first entry not stored.
int index_lines(platform::DosFile* file, int64_t* offsets);

// DOS mode: the lines of a file opened by its DOS path, all indexed by index_lines on opening,
// each line's bytes shown as code page 437 up to a zero byte.
class DosLines final : public LineSource {
public:
    // `count` lines start at offsets[0..count); `whole_file` says the index reached the file's
    // end. The name, the file and the offsets are borrowed: they must outlive the source.
    DosLines(const char* full_name, platform::DosFile* file, const int64_t* offsets, int32_t count, bool whole_file);

    // Asks nothing more of the file but its size: a file cut short since offers only the lines
    // that still start within it.
    int32_t reach(int32_t wanted) override;
    int32_t count() const override { return count_; }
    bool complete() const override { return whole_file_; }
    int64_t begin(int32_t line) const override { return offsets_[line]; }
    int64_t end(int32_t line) const override;
    platform::DosFile* file() const override { return file_; }
    LineText line(int32_t line, LineBuffer buffer) override;
    void put_cells(std::string_view text, int16_t column, int16_t row, int16_t skip, int16_t columns,
                   uint8_t attr) const override;
    void put_title() const override;
    const char* footer() const override { return footer_; }

private:
    const char* full_name_;
    platform::DosFile* file_;
    const int64_t* offsets_;
    int32_t count_;  // fewer than were indexed once the file is found cut short
    bool whole_file_;
    char footer_[48];
};

// Linux mode: the lines of a file opened by its host path, as a LineIndex finds them as far as
// they are shown, each line's bytes decoded as UTF-8 and pictured.
class HostLines final : public LineSource {
public:
    // The path (the title, and the messages') and the file are borrowed: they must outlive it.
    HostLines(const char* path, platform::DosFile* file) : path_(path), file_(file), index_(file) {}

    bool start() { return index_.start(); }  // false when the heap has no room for the index
    // Notes " Reading file " while it reads far ahead, and says once that the index could not grow.
    int32_t reach(int32_t wanted) override;
    int32_t count() const override { return index_.count(); }
    bool complete() const override { return index_.complete() || index_.out_of_memory(); }
    int64_t begin(int32_t line) const override { return index_.begin(line); }
    int64_t end(int32_t line) const override { return index_.end(line); }
    platform::DosFile* file() const override { return file_; }
    LineText line(int32_t line, LineBuffer buffer) override;
    void put_cells(std::string_view text, int16_t column, int16_t row, int16_t skip, int16_t columns,
                   uint8_t attr) const override;
    void put_title() const override;
    const char* footer() const override;

private:
    const char* path_;
    platform::DosFile* file_;
    LineIndex index_;
    bool told_ = false;
};

// Given the lines while their file is open; they are gone when it returns.
using ViewLines = ui::Action<void(LineSource& lines)>;
// Each opens file `entry` of the folder `dir_path` (a path ending in a separator, the one the
// file table was listed from) as its mode does, and hands its lines to `view`; a file it cannot
// open (or find room for) it says so in a message box and does not call `view`.
void open_dos_lines(const char* dir_path, const scan::FileEntry& entry, ViewLines view);
void open_host_lines(const char* dir_path, const scan::FileEntry& entry, ViewLines view);

}  // namespace vantro::browse
