// The viewer's line sources: how each mode opens a file, cuts it into lines and shows a line's
// bytes, and what it says on the screen while it does.
#include "browse/line_sources.h"

#include <algorithm>
#include <cstring>

#include "ui/border.h"
#include "ui/box.h"
#include "ui/colours.h"
#include "ui/host_text.h"
#include "ui/layout.h"
#include "ui/list_browser.h"
#include "ui/screen.h"
#include "ui/text.h"

namespace vantro::browse {

namespace pf = vantro::platform;

namespace {

// The viewer's messages stand where the file list's box stood.
int message_column() { return ui::layout().file_box.column; }
int message_row() { return ui::layout().file_box.row; }
int message_width() { return ui::layout().file_box_width; }
// Linux mode notes its reading only for a jump this far past the lines known (End, not a page).
constexpr int32_t far_lines = 78 * 100;

constexpr char reading_text[] = " Reading file ";
constexpr char cant_open_text[] = " Can't open file ";
constexpr char footer_text[] = "ESC: Quit  F1: Help";
constexpr char host_footer_text[] = "ESC: Quit  F1: Help  /: Find";

void put_footer(const char* footer) {
    const ui::Layout& page = ui::layout();
    ui::draw_bottom_edge(1, page.rows, page.columns, ui::normal_attr);
    ui::put_centred(1, page.rows, page.columns, footer, ui::normal_attr);
}

void put_reading_text() {
    const ui::Place at = ui::layout().reading_notice;
    ui::put_text(at.column, at.row, reading_text, ui::highlight_attr);
}

void blank_reading_text() {
    const ui::Place at = ui::layout().reading_notice;
    char blanks[sizeof reading_text];
    ui::put_text(at.column, at.row, ui::fill_text(blanks, ' ', sizeof reading_text - 1), ui::normal_attr);
}

// `path` joined from the folder's and the file's own, in a heap block of its own size.
pf::HeapPtr<char> join_path(const char* dir_path, const char* name) {
    const std::size_t dir = std::strlen(dir_path);
    const std::size_t file = std::strlen(name);
    pf::HeapPtr<char> path(static_cast<char*>(pf::heap_alloc(dir + file + 1)));
    if (!path) return path;
    std::memcpy(path.get(), dir_path, dir);
    std::memcpy(path.get() + dir, name, file + 1);
    return path;
}

}  // namespace

int index_lines(pf::DosFile* file, int64_t* offsets) {
    offsets[0] = 0;
    int k = 1;
    while (!pf::dos_eof(file) && k < max_view_lines) {
        for (int read = 0; read < max_line_bytes; ++read) {
            const int c = pf::dos_getc(file);
            if (c < 0 || c == '\n') break;
        }
        offsets[k++] = pf::dos_tell(file);
    }
    return k;
}

// ---- DOS mode ---------------------------------------------------------------------------------

DosLines::DosLines(const char* full_name, pf::DosFile* file, const int64_t* offsets, int32_t count,
                   bool whole_file)
    : full_name_(full_name), file_(file), offsets_(offsets), count_(count), whole_file_(whole_file) {
    char tail[24];
    ui::format_text(tail, sizeof tail, ". 1st %d lines.", max_view_lines);
    ui::format_text(footer_, sizeof footer_, "%s%s", footer_text, whole_file ? "" : tail);
}

// A line feed at a cut file's new end leaves the empty line after it, as the indexing would; the
// footer's tail goes once the index no longer holds the 16,000 lines it speaks of. Lines a file
// gained are not indexed.
int32_t DosLines::reach(int32_t) {
    const int64_t size = pf::dos_file_size(file_);
    if (size < 0) return count_;
    const auto within = static_cast<int32_t>(std::upper_bound(offsets_, offsets_ + count_, size) - offsets_);
    if (within == count_) return within;
    if (count_ == max_view_lines) {
        ui::copy_text(footer_, footer_text);
        put_footer(footer_);
    }
    count_ = within;
    return within;
}

// The offsets hold the end of the file only when the index reached it.
int64_t DosLines::end(int32_t line) const {
    if (line + 1 < count_) return offsets_[line + 1];
    const int64_t size = pf::dos_file_size(file_);
    return whole_file_ && line + 1 < max_view_lines ? offsets_[line + 1] : std::max<int64_t>(size, offsets_[line]);
}

LineText DosLines::line(int32_t line, LineBuffer buffer) {
    if (line < 0 || line >= count_) return {0, {}};
    const int64_t at = offsets_[line];
    // The line read as it was indexed: through its line feed, or max_line_bytes of it.
    if (pf::dos_seek(file_, at) != 0 || pf::dos_gets(buffer.data(), max_line_bytes + 1, file_) == nullptr)
        return {at, {}};
    const auto length = static_cast<std::size_t>(std::clamp<int64_t>(pf::dos_tell(file_) - at, 0, max_line_bytes));
    std::string_view text(buffer.data(), length);
    if (text.ends_with('\n')) {
        text.remove_suffix(1);
        if (text.ends_with('\r')) text.remove_suffix(1);
    }
    return {at, text};
}

void DosLines::put_cells(std::string_view text, int16_t column, int16_t row, int16_t skip, int16_t columns,
                         uint8_t attr) const {
    // A zero byte ends what is shown; the rest of the window is blank.
    text = text.substr(0, text.find('\0'));
    char padded[pf::max_page_columns + ui::max_offset + 1];
    const std::size_t width = static_cast<std::size_t>(std::min<int>(columns, pf::max_page_columns) + skip);
    const std::size_t length = std::min(text.size(), width);
    std::copy_n(text.data(), length, padded);
    std::memset(padded + length, ' ', width - length);
    padded[width] = '\0';
    ui::put_text(static_cast<uint16_t>(column), static_cast<uint16_t>(row), padded + skip, attr);
}

void DosLines::put_title() const { ui::put_centred(1, 1, ui::layout().columns, full_name_, ui::normal_attr); }

void open_dos_lines(const char* dir_path, const scan::FileEntry& entry, ViewLines view) {
    // A name cut to fit could name another file, so a name that does not fit is not opened.
    char full_name[80];
    const bool whole = ui::copy_text(full_name, dir_path) && ui::append_text(full_name, entry.name) &&
                       ui::append_text(full_name, entry.ext);

    const pf::HeapPtr<int64_t> offsets(
        static_cast<int64_t*>(pf::heap_alloc(max_view_lines * sizeof(int64_t))));
    if (!offsets) {
        ui::message_box(message_column(), message_row(), message_width(), full_name, "", ui::out_of_memory_text, ui::file_box_place);
        return;
    }

    put_reading_text();
    const pf::DosFilePtr file(whole ? pf::dos_open(full_name, "rb") : nullptr);
    if (!file) {
        blank_reading_text();
        ui::message_box(message_column(), message_row(), message_width(), full_name, "", cant_open_text, ui::file_box_place);
        return;
    }
    const int k = index_lines(file.get(), offsets.get());
    blank_reading_text();

    // The entry stored when a read found the end of the file starts no line.
    const bool whole_file = pf::dos_eof(file.get());
    DosLines lines(full_name, file.get(), offsets.get(), whole_file ? k - 1 : k, whole_file);
    view(lines);
}

// ---- Linux mode -------------------------------------------------------------------------------

int32_t HostLines::reach(int32_t wanted) {
    const bool far = !index_.complete() && wanted - index_.count() > far_lines;
    if (far) put_reading_text();
    const int32_t known = index_.reach(wanted);
    if (far) blank_reading_text();
    if (index_.out_of_memory() && !told_) {
        told_ = true;
        ui::host_message_box(message_column(), message_row(), message_width(), path_, ui::out_of_memory_text, ui::file_box_place);
    }
    return known;
}

LineText HostLines::line(int32_t line, LineBuffer buffer) {
    if (line < 0 || line >= index_.count()) return {0, {}};
    const int64_t begin = index_.begin(line);
    const auto wanted = static_cast<std::size_t>(index_.end(line) - begin);
    std::size_t length = 0;
    // A line ends at its only line feed, so one read takes it whole (or what is left of a file
    // cut short since).
    if (wanted <= max_screen_line_bytes && pf::dos_seek(file_, begin) == 0 &&
        pf::dos_gets(buffer.data(), static_cast<int>(wanted + 1), file_) != nullptr)
        length = static_cast<std::size_t>(
            std::clamp<int64_t>(pf::dos_tell(file_) - begin, 0, static_cast<int64_t>(wanted)));
    std::string_view text(buffer.data(), length);
    if (text.ends_with('\n')) text.remove_suffix(1);
    if (text.ends_with('\r')) text.remove_suffix(1);
    return {begin, text};
}

void HostLines::put_cells(std::string_view text, int16_t column, int16_t row, int16_t skip, int16_t columns,
                          uint8_t attr) const {
    ui::put_text_columns(column, row, text, skip, columns, attr);
}

void HostLines::put_title() const { ui::put_host_title(1, 1, ui::layout().columns, path_); }

const char* HostLines::footer() const { return host_footer_text; }

void open_host_lines(const char* dir_path, const scan::FileEntry& entry, ViewLines view) {
    const pf::HeapPtr<char> path = join_path(dir_path, entry.name);
    if (!path) {
        ui::message_box(message_column(), message_row(), message_width(), "", "", ui::out_of_memory_text, ui::file_box_place);
        return;
    }
    put_reading_text();
    const pf::DosFilePtr file(pf::lfn_open(path.get(), "rb"));
    blank_reading_text();
    if (!file) {
        ui::host_message_box(message_column(), message_row(), message_width(), path.get(), cant_open_text, ui::file_box_place);
        return;
    }
    HostLines lines(path.get(), file.get());
    if (!lines.start()) {
        ui::host_message_box(message_column(), message_row(), message_width(), path.get(), ui::out_of_memory_text, ui::file_box_place);
        return;
    }
    view(lines);
}

}  // namespace vantro::browse
