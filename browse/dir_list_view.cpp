// The directory list view: header, rows and key footer around the list browser, and DOS mode's
// listing.
#include "browse/dir_list_view.h"

#include <cstring>

#include "browse/dir_list_places.h"
#include "browse/file_list_view.h"
#include "browse/view_mode.h"
#include "scan/dir_table.h"
#include "ui/colours.h"
#include "ui/format.h"
#include "ui/frame.h"
#include "ui/list_browser.h"
#include "ui/list_search.h"
#include "ui/screen.h"
#include "ui/screen_layers.h"
#include "ui/text.h"

namespace vantro::browse {

using namespace dir_list;

namespace {

constexpr char footer_text[] =
    " ESC: Quit  \x19 \x18 PGUP PGDN HOME END: Scan List  ENTER: View File List ";

// Where the path column stops leaving the numbers room: name_width + 18 reaches the last text
// column.
std::size_t widest_path_column() { return row_chars() - 18; }
constexpr char cut_mark[] = "...";
constexpr std::size_t cut_mark_chars = sizeof cut_mark - 1;

// The path as the column shows it: whole, or its end behind "..." when it is wider.
const char* shown_path(const char* path, std::size_t width, char (&buffer)[max_row_chars + 1]) {
    const std::size_t length = std::strlen(path);
    if (length <= width) return path;
    ui::copy_text(buffer, cut_mark);
    ui::append_text(buffer, path + length - (width - cut_mark_chars));
    return buffer;
}

// DOS mode's rows, in path order.
class DosDirListing final : public DirListing {
public:
    // The path column the longest paths allow. A byte total of a gigabyte or more is wider than
    // its column and widens its row; every row is padded to the widest one of the current view,
    // so a scroll leaves no tail of a wider row behind.
    explicit DosDirListing(const scan::ScanResult& result) : result_(result) {
        std::size_t bytes_width = 11;
        for (int32_t i = 0; i < result.listed_count; ++i)
            if (const auto width = static_cast<std::size_t>(ui::thousands_width(result.listed_row(i).bytes));
                width > bytes_width)
                bytes_width = width;
        path_ = result.name_width;
        // Past the widest column the path is cut instead of the numbers, a wide total included.
        if (path_ > widest_path_column()) path_ = widest_path_column() - (bytes_width - 11);
        row_ = path_ + 7 + bytes_width;
    }

    int32_t count() const override { return result_.listed_count; }

    void put_header() override {
        char header[max_row_chars + 1];
        ui::format_text(header, row_chars() + 1, " %-*s Files     Size", static_cast<int>(path_), "Dir Name");
        ui::put_text(list_column(), header_row(), header, ui::normal_attr);
    }

    void draw(int32_t item, int16_t column, int16_t row, uint8_t attr) override {
        if (!result_.made() || item < 0 || item >= result_.listed_count) return;
        const scan::DirEntry& entry = result_.listed_row(item);
        ui::NumberText bytes;
        ui::format_thousands(entry.bytes, bytes);
        char path[max_row_chars + 1];
        char line[max_row_chars + 1];
        ui::format_text(line, row_chars() + 1, " %-*s%5lld %11s", static_cast<int>(path_),
                        shown_path(entry.name, path_, path), static_cast<long long>(entry.files), bytes);
        const std::size_t width = row_ < row_chars() ? row_ : row_chars();
        if (const std::size_t length = std::strlen(line); length < width) {
            std::memset(line + length, ' ', width - length);
            line[width] = '\0';
        }
        ui::put_text(column, row, line, attr);
    }

    void enter(int32_t item) override { view_files(result_, item); }
    const char* footer() const override { return footer_text; }
    int first_blanked() const override { return header_row(); }

private:
    const scan::ScanResult& result_;
    std::size_t path_;  // name_width, or narrower where the rows would pass the last text column
    std::size_t row_;   // the widest row of the list, which every row is padded to
};

}  // namespace

void browse_dirs(DirListing& listing) {
    ui::show_cursor(0);
    listing.put_header();
    const auto draw = [&listing](int32_t item, int16_t column, int16_t row, int16_t, uint8_t attr) {
        listing.draw(item, column, row, attr);
    };
    const auto enter = [&listing](int32_t item) { listing.enter(item); };
    ui::ListSearch search(list_column(), last_text_column(), {list_column(), whole_path_row()},
                          static_cast<int>(row_chars()));
    const auto text = [&listing](int32_t item) { return listing.item_text(item); };
    const auto keys = [&](int code, ui::ListState& state) {
        return listing.on_key(code, state) || (listing.finds() && search.key(code, state, text));
    };
    const auto shown = [&search](const ui::ShownList& list) { search.show_place(list, marker_row()); };
    ui::show_frame_footer(listing.footer());
    ui::clear_region(list_column(), marker_row(), last_text_column(), last_list_row(), ui::normal_attr);
    const auto redraw = [&listing](const ui::Layout&) {
        listing.lay_out();
        ui::show_frame_footer(listing.footer());
        listing.put_header();
    };
    const ui::ScreenLayer layer(redraw);
    const auto window = [&search] {
        search.place(list_column(), last_text_column(), {list_column(), whole_path_row()}, static_cast<int>(row_chars()));
        return ui::ListWindow{static_cast<int16_t>(list_column()), static_cast<int16_t>(marker_row()),
                              static_cast<int16_t>(list_height())};
    };
    const ui::ListWindow at = window();
    ui::browse_list({.column = at.column,
                     .marker_row = at.marker_row,
                     .height = at.height,
                     .count = listing.count(),
                     .highlight_attr = ui::highlight_attr,
                     .normal_attr = ui::normal_attr,
                     .draw_row = draw,
                     .on_enter = enter,
                     .on_key = keys,
                     .on_shown = listing.finds() ? ui::OnShown(shown) : ui::OnShown(),
                     .place = window});
    ui::show_frame_footer("");
    // The list's rows blank again, and what the listing shows above them.
    ui::clear_region(list_column(), listing.first_blanked(), last_text_column(), last_list_row(), ui::normal_attr);
}

void view_directories(scan::ScanResult& result) { view_mode().view_directories(result); }

void view_dos_directories(scan::ScanResult& result) {
    DosDirListing listing(result);
    browse_dirs(listing);
}

}  // namespace vantro::browse
