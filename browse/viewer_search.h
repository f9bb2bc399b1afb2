// Linux mode's finding in the viewer and its place: `/` asks for a text and finds it from the top
// line shown on, `?` back from there, `n` and `N` again forward and back; the line found comes to
// the top of the window with the match in the highlight colour. The viewer's bottom edge shows
// the top line's number, the line count once known and how far through the file the window is.
#pragma once

#include <cstdint>

#include "browse/file_search.h"
#include "browse/line_source.h"
#include "ui/list_browser.h"
#include "ui/text_match.h"

namespace vantro::browse {

class ViewerSearch {
public:
    // `lines` is borrowed: it must outlive the search.
    explicit ViewerSearch(LineSource& lines) : lines_(lines) {}

    // `/`, `?`, `n` and `N`; false for any other key.
    bool key(int code, ui::ListState& state);
    // The line's row as draw_text_line draws it, the match on it in the highlight colour (which
    // then stands for the selection too).
    void draw(int32_t line, int16_t column, int16_t row, int16_t offset, uint8_t attr);
    // The footer and the place (or what the last key did) in the bottom edge.
    void show_place(const ui::ShownList& shown);

private:
    void find(Direction direction, ui::ListState& state);
    // The line holding byte `at`, indexing as far as it; -1 when the watch stopped it.
    int32_t line_holding(int64_t at);
    // Shows the progress after a while, and takes an Esc typed meanwhile: true to stop.
    bool watch(int64_t done, int64_t total);
    void bring_into_view(int32_t line, ui::ListState& state);
    void tell(const char* notice);

    LineSource& lines_;
    char text_[ui::TextMatch::max_length + 1] = "";
    int64_t match_begin_ = -1, match_end_ = -1;  // the match shown, bytes of the file
    char notice_[96] = "";                      // shown in the place once
};

}  // namespace vantro::browse
