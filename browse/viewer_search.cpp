// The viewer's finding: the prompt, the search through the file's bytes, the line that holds the
// match found, and what the bottom edge says.
#include "browse/viewer_search.h"

#include <algorithm>
#include <cstring>

#include "ui/border.h"
#include "ui/box.h"
#include "ui/colours.h"
#include "ui/format.h"
#include "ui/host_text.h"
#include "ui/layout.h"
#include "ui/list_search.h"
#include "ui/screen.h"
#include "ui/text.h"

namespace vantro::browse {

namespace pf = vantro::platform;

namespace {

constexpr char find_back_label[] = " Find back: ";
constexpr char stopped_text[] = " Search stopped ";
constexpr char from_top_text[] = " Not found below: went on from the top ";
constexpr char from_end_text[] = " Not found above: went on from the end ";
// A search says how far it got once it has read this much: a file this small takes no time.
constexpr int64_t quiet_bytes = int64_t{4} << 20;
// The index grows toward a match this many lines at a time, looking for Esc between.
constexpr int32_t index_step = 1 << 16;
// The footer starts here in the bottom edge, and the place ends this far from its right end.
constexpr int footer_column = 3;
constexpr int edge_margin = 2;

}  // namespace

bool ViewerSearch::key(int code, ui::ListState& state) {
    switch (code) {
    case '/':
    case '?': {
        // In the bottom edge, wherever the page puts it.
        const auto where = [] {
            const ui::Layout& page = ui::layout();
            return ui::FindPrompt{{page.inner_column, page.viewer_marker_row + page.viewer_height - 1},
                                  page.viewer_text_columns};
        };
        char typed[ui::TextMatch::max_length + 1];
        const int length = ui::ask_find_text(where, code == '/' ? ui::find_label : find_back_label, typed);
        state.redraw = true;
        if (length < 0) return true;
        if (length > 0) ui::copy_text(text_, typed);
        find(code == '/' ? Direction::forward : Direction::backward, state);
        return true;
    }
    case 'n': find(Direction::forward, state); return true;
    case 'N': find(Direction::backward, state); return true;
    default: return false;
    }
}

void ViewerSearch::find(Direction direction, ui::ListState& state) {
    state.redraw = true;
    if (text_[0] == '\0') {
        tell(ui::nothing_to_find_text);
        ui::beep();
        return;
    }
    const ui::TextMatch match(text_);
    // From the top line shown; from the match when one shows (the last page's top may stand
    // above it), so that the next search goes past it.
    int64_t from = 0;
    if (const int32_t count = lines_.count(); count > 0) {
        const int32_t top = std::clamp(state.first_shown, 0, count - 1);
        const int32_t bottom = std::min(top + ui::layout().viewer_height - 3, count - 1);
        from = lines_.begin(top);
        const bool shown = match_begin_ >= from && match_begin_ < lines_.end(bottom);
        if (shown) from = direction == Direction::forward ? match_begin_ + 1 : match_begin_;
    }
    const auto watching = [this](int64_t done, int64_t total) { return watch(done, total); };
    const FileFind found = find_in_file(lines_.file(), match, from, direction, watching);
    switch (found.outcome) {
    case FileFind::stopped: tell(stopped_text); return;
    case FileFind::out_of_memory: tell(ui::out_of_memory_text); return;
    case FileFind::not_found: {
        char notice[sizeof notice_];
        ui::format_text(notice, sizeof notice, " Not found: %s ", text_);
        tell(notice);
        ui::beep();
        return;
    }
    case FileFind::found: break;
    }
    const int32_t line = line_holding(found.at);
    if (line < 0) {
        tell(stopped_text);
        return;
    }
    match_begin_ = found.at;
    match_end_ = found.at + static_cast<int64_t>(match.length());
    bring_into_view(line, state);
    if (found.wrapped) tell(direction == Direction::forward ? from_top_text : from_end_text);
}

int32_t ViewerSearch::line_holding(int64_t at) {
    for (;;) {
        const int32_t count = lines_.count();
        if (count > 0 && lines_.end(count - 1) > at) {
            int32_t low = 0, high = count - 1;  // the first line that ends past `at`
            while (low < high) {
                const int32_t middle = low + (high - low) / 2;
                if (lines_.end(middle) > at) {
                    high = middle;
                } else {
                    low = middle + 1;
                }
            }
            return low;
        }
        // A file cut short since, or an index that cannot grow: its last line.
        if (lines_.complete() || lines_.reach(count + index_step) <= count) return std::max(lines_.count() - 1, 0);
        if (watch(lines_.end(lines_.count() - 1), at)) return -1;
    }
}

bool ViewerSearch::watch(int64_t done, int64_t total) {
    if (done < quiet_bytes) return false;
    char progress[48];
    ui::format_text(progress, sizeof progress, " Searching %d%%  ESC: Stop ",
                    static_cast<int>(total > 0 ? std::min<int64_t>(done * 100 / total, 100) : 100));
    tell(progress);
    show_place({});
    if (ui::waiting_key() != ui::key::esc) return false;
    ui::get_key();
    return true;
}

void ViewerSearch::bring_into_view(int32_t line, ui::ListState& state) {
    // A window's lines known past it, so that it can stand at the top (the list stops its top
    // where the lines known end).
    lines_.reach(line + ui::layout().viewer_height);
    state.count = lines_.count();
    state.selection = line;
    state.first_shown = line;
    char buffer[line_buffer_bytes];
    const LineText shown = lines_.line(line, buffer);
    const auto at = static_cast<std::size_t>(std::clamp<int64_t>(match_begin_ - shown.at, 0, static_cast<int64_t>(shown.text.size())));
    const auto to = static_cast<std::size_t>(std::clamp<int64_t>(match_end_ - shown.at, 0, static_cast<int64_t>(shown.text.size())));
    const int first = ui::line_columns(shown.text.substr(0, at));
    const int last = ui::line_columns(shown.text.substr(0, to));
    const int columns = ui::layout().viewer_text_columns;
    if (first >= state.offset && last <= state.offset + columns) return;
    // The window's columns moved by the keys' steps of 8, the match whole in them where it fits.
    const int wanted = last <= columns ? 0 : std::min(first, last - columns + 8);
    state.offset = static_cast<int16_t>(std::clamp(wanted / 8 * 8, 0, static_cast<int>(ui::max_offset)));
}

void ViewerSearch::tell(const char* notice) { ui::copy_text(notice_, notice); }

void ViewerSearch::draw(int32_t line, int16_t column, int16_t row, int16_t offset, uint8_t attr) {
    char buffer[line_buffer_bytes];
    const LineText shown = lines_.line(line, buffer);
    const int skip = std::clamp<int>(offset, 0, ui::max_offset);
    const int columns = ui::layout().viewer_text_columns;
    const int64_t size = static_cast<int64_t>(shown.text.size());
    const int64_t at = std::clamp<int64_t>(match_begin_ - shown.at, 0, size);
    const int64_t to = std::clamp<int64_t>(match_end_ - shown.at, 0, size);
    const bool holds_match = line >= 0 && line < lines_.count() && match_begin_ >= 0 && at < to;
    lines_.put_cells(shown.text, column, row, static_cast<int16_t>(skip), static_cast<int16_t>(columns),
                     holds_match ? ui::normal_attr : attr);
    if (!holds_match) return;
    const int first = std::max(ui::line_columns(shown.text.substr(0, static_cast<std::size_t>(at))), skip);
    const int last = std::min(ui::line_columns(shown.text.substr(0, static_cast<std::size_t>(to))), skip + columns);
    if (first < last)
        ui::put_text_columns(column + first - skip, row, shown.text, first, last - first, ui::highlight_attr);
}

void ViewerSearch::show_place(const ui::ShownList& shown) {
    const ui::Layout& page = ui::layout();
    ui::draw_bottom_edge(1, page.rows, page.columns, ui::normal_attr);
    const char* footer = lines_.footer();
    ui::put_text(footer_column, page.rows, footer, ui::normal_attr);
    const int first = footer_column + static_cast<int>(std::strlen(footer)) + 2;
    const int room = page.columns - edge_margin - first + 1;
    if (room <= 0) return;
    char place[sizeof notice_];
    if (notice_[0] != '\0') {
        ui::copy_text(place, notice_);
        notice_[0] = '\0';
    } else {
        const int32_t count = lines_.count();
        if (count <= 0) return;
        const int32_t top = std::clamp(shown.first_shown, 0, count - 1);
        const int32_t last = std::clamp(shown.first_shown + shown.rows - 1, top, count - 1);
        const int64_t size = pf::dos_file_size(lines_.file());
        const int64_t through = std::min(lines_.end(last), size);
        const int share = size > 0 ? static_cast<int>(std::max<int64_t>(through, 0) * 100 / size) : 100;
        ui::NumberText line_text, count_text;
        ui::format_thousands(top + 1, line_text);
        if (lines_.complete()) {
            ui::format_text(place, sizeof place, " line %s of %s, %d%% ", line_text, ui::format_thousands(count, count_text),
                            share);
        } else {
            ui::format_text(place, sizeof place, " line %s, %d%% ", line_text, share);
        }
    }
    // Right-aligned against the edge's end; a notice longer than the room keeps its start.
    const std::string_view text(place);
    const int width = std::min(static_cast<int>(ui::host_text_width(text, ui::Unprintable::pictured)), room);
    ui::put_host_text(first + room - width, page.rows, text, width, ui::Cut::keep_start, ui::normal_attr,
                      ui::Unprintable::pictured);
}

}  // namespace vantro::browse
