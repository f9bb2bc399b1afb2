// Linux mode's directory list: every folder, or one folder's subfolders, in the order and with the
// figures the user asks for.
#include "browse/host_dir_list.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "browse/dir_list_places.h"
#include "browse/dir_list_view.h"
#include "browse/figures.h"
#include "browse/file_list_view.h"
#include "platform/platform.h"
#include "scan/figures.h"
#include "scan/scan_command.h"
#include "scan/subtree_refresh.h"
#include "ui/box.h"
#include "ui/colours.h"
#include "ui/format.h"
#include "ui/frame.h"
#include "ui/host_text.h"
#include "ui/layout.h"
#include "ui/screen.h"
#include "ui/text.h"

namespace vantro::browse {

using namespace dir_list;
namespace pf = vantro::platform;

namespace {

constexpr int files_heading = 5;   // "Files"
constexpr int bytes_heading = 4;   // "Size"
constexpr int total_heading = 5;   // "Total"
constexpr int narrowest_path = 8;  // "Dir Name"
constexpr int bar_cells = 10;
constexpr int share_cells = 6;     // "100.0%"

// Items of the folder-by-folder view that are no row: the files lying in the folder itself.
constexpr int32_t files_item = -1;
// The folder above a wildcard scan's folders, which was not scanned itself.
constexpr int32_t above_rows = -1;

constexpr char all_footer[] = "ESC q: Quit  ENTER: Files  s c n: Sort  t: Folders  a: Disk  r: Read  /: Find";
constexpr char folder_footer[] = "ESC q: Quit  \x1B\x1A: Up/Into  ENTER: Files  s c n: Sort  t: All  r: Read  /: Find";

enum class SortKey { path, total, files };

// The figures of an item of the lists: a row's, or a folder's own files', in the unit shown.
struct ItemFigures {
    int64_t files;  // with everything below it
    int64_t total;
};


// Room for `count` row indexes on the heap; null when it has none.
pf::HeapPtr<int32_t> indexes(int32_t count) {
    return pf::HeapPtr<int32_t>(
        static_cast<int32_t*>(pf::heap_alloc_zeroed(static_cast<std::size_t>(std::max(count, 1)), sizeof(int32_t))));
}

// The last component of a folder's path, its closing '/' left off.
std::string_view last_component(const char* path) {
    std::string_view text(path);
    if (text.size() > 1 && text.back() == '/') text.remove_suffix(1);
    const std::size_t slash = text.rfind('/');
    return slash == std::string_view::npos || slash + 1 == text.size() ? text : text.substr(slash + 1);
}

class HostDirListing final : public DirListing {
public:
    explicit HostDirListing(scan::ScanResult& result) : result_(result) { measure(); }
    // The frame's top edge whole again, and the summary line in sizes.
    ~HostDirListing() override {
        ui::show_frame_note("");
        if (figures_ != Figures::sizes) show_summary_line(Figures::sizes);
    }
    HostDirListing(const HostDirListing&) = delete;
    HostDirListing& operator=(const HostDirListing&) = delete;

    int32_t count() const override { return by_folder_ ? count_ : result_.listed_count; }

    // The header, and the list's rows blank for the rows to come, which another order, view or
    // figure may draw to other widths.
    void put_header() override {
        ui::clear_region(list_column(), whole_path_row(), last_text_column(), header_row(), ui::normal_attr);
        ui::clear_region(list_column(), marker_row() + 1, last_text_column(), marker_row() + list_height() - 2,
                         ui::normal_attr);
        char header[max_row_chars + 1];
        if (by_folder_) {
            put_folder_line();
            ui::format_text(header, row_chars() + 1, " %-*s %*s %*s %*s", name_width(), "Name", files_width_, "Files",
                            total_width_, "Total", share_cells + 1 + bar_cells, "Share");
        } else {
            ui::format_text(header, row_chars() + 1, " %-*s %*s %*s %*s", path_width_, "Dir Name", files_width_,
                            "Files", bytes_width_, scan::bytes_heading(figures_), total_width_,
                            "Total");
        }
        ui::put_text(list_column(), header_row(), header, ui::normal_attr);
        put_note();
    }

    void draw(int32_t item, int16_t column, int16_t row, uint8_t attr) override {
        if (item < 0 || item >= count()) return;
        if (by_folder_) {
            draw_share_row(items_.get()[item], column, row, attr);
        } else {
            draw_folder_row(*result_.dir_table[row_at(item)], column, row, attr);
        }
    }

    void enter(int32_t item) override {
        if (item < 0 || item >= count()) return;
        const int32_t row = by_folder_ && items_.get()[item] == files_item ? folder_ : row_at(item);
        if (row < 0) {
            ui::beep();
            return;
        }
        view_files_of(result_.dir_table[row]->name, figures_);
    }

    bool on_key(int code, ui::ListState& state) override {
        switch (code) {
        case 's': return sort(SortKey::total, state);
        case 'c': return sort(SortKey::files, state);
        case 'n': return sort(SortKey::path, state);
        case 'a': return switch_figures(state);
        case 't': return switch_view(state);
        case 'r': return read_again(state);
        case 'l':
        case ui::key::right: return by_folder_ && go_into(state);
        case 'h':
        case ui::key::backspace:
        case ui::key::left: return by_folder_ && go_up(state);
        default: return false;
        }
    }

    bool finds() const override { return true; }
    // Every folder's path, or in the folder view a subfolder's name (its files have none).
    std::string_view item_text(int32_t item) const override {
        if (item < 0 || item >= count()) return {};
        const int32_t row = row_at(item);
        if (row < 0) return {};
        const char* path = result_.dir_table[row]->name;
        return by_folder_ && folder_ != above_rows ? last_component(path) : std::string_view(path);
    }

    const char* footer() const override { return by_folder_ ? folder_footer : all_footer; }

    int first_blanked() const override { return whole_path_row(); }

    // The path column takes the width the numbers leave on the new page; the summary line shows
    // the figures the list does.
    void lay_out() override {
        measure();
        if (figures_ != Figures::sizes) show_summary_line(figures_);
    }

private:
    struct Order {
        SortKey key;
        bool reversed;
    };

    // ---- What is shown

    int32_t selected_row(const ui::ListState& state) const {
        return state.count > 0 ? row_at(state.selection) : files_item;
    }

    // The row of the item: in the list of every folder, the listed row in the order shown.
    int32_t row_at(int32_t item) const {
        return items_ ? items_.get()[item] : result_.listed[item];
    }

    // The columns of the list of every folder: the numbers as wide as their widest, the path
    // what is left, at least 18 columns beside the largest numbers there are.
    // The scan has taken the measure of its rows already, so that opening a list of a million rows
    // costs what opening one of a hundred does.
    void measure() {
        const scan::ListedSummary& widest = result_.listed_summary;
        const int64_t most_bytes = scan::most_own_bytes(widest, figures_);
        const int64_t most_total = scan::most_bytes_below(widest, figures_);
        files_width_ = std::max(files_heading, ui::thousands_width(std::max(widest.most_files, widest.most_files_below)));
        bytes_width_ = std::max(bytes_heading, ui::thousands_width(most_bytes));
        total_width_ = std::max(total_heading, ui::thousands_width(most_total));
        const int room = static_cast<int>(row_chars()) - 4 - files_width_ - bytes_width_ - total_width_;
        const auto path = static_cast<int>(std::min<uint32_t>(widest.widest_path, static_cast<uint32_t>(row_chars())));
        path_width_ = std::max(1, std::clamp(path, narrowest_path, std::max(narrowest_path, room)));
    }

    // The folder view's name column: what the numbers, the share and its bar leave.
    int name_width() const {
        return std::max(1, static_cast<int>(row_chars()) - 5 - files_width_ - total_width_ - share_cells - bar_cells);
    }

    void draw_folder_row(const scan::DirEntry& entry, int16_t column, int16_t row, uint8_t attr) {
        ui::put_text(column, row, " ", attr);
        ui::put_host_text(column + 1, row, entry.name, path_width_, ui::Cut::keep_end, attr);
        ui::NumberText files, bytes, total;
        char tail[3 * sizeof(ui::NumberText) + 4];
        ui::format_text(tail, sizeof tail, "%c%*s %*s %*s", entry.unreadable ? '!' : ' ', files_width_,
                        ui::format_thousands(entry.files, files), bytes_width_,
                        ui::format_thousands(scan::own_bytes(entry, figures_), bytes), total_width_,
                        ui::format_thousands(scan::bytes_below(entry, figures_), total));
        put_tail(column + 1 + path_width_, row, tail, attr);
        if (attr != ui::highlight_attr) return;
        // The highlighted row's whole path where its column cuts it, above the header.
        const bool cut = ui::host_text_width(entry.name) > static_cast<uint32_t>(path_width_);
        ui::put_host_text(list_column(), whole_path_row(), cut ? entry.name : "", static_cast<int>(row_chars()),
                          ui::Cut::keep_end, ui::normal_attr);
    }

    // An item of the folder view: a subfolder, or the folder's own files.
    ItemFigures figures_of(int32_t item) const {
        if (item == files_item) {
            const scan::DirEntry& folder = *result_.dir_table[folder_];
            return {folder.files, scan::own_bytes(folder, figures_)};
        }
        const scan::DirEntry& row = *result_.dir_table[item];
        return {row.files_below, scan::bytes_below(row, figures_)};
    }

    void draw_share_row(int32_t item, int16_t column, int16_t row, uint8_t attr) {
        const int name = name_width();
        ui::put_text(column, row, " ", attr);
        if (item == files_item) {
            char label[max_row_chars + 1];
            ui::format_text(label, sizeof label, "%-*s", name, "(files in this folder)");
            label[name] = '\0';
            ui::put_text(column + 1, row, label, attr);
        } else {
            const scan::DirEntry& entry = *result_.dir_table[item];
            const std::string_view shown = folder_ == above_rows ? std::string_view(entry.name)
                                                                 : last_component(entry.name);
            ui::put_host_text(column + 1, row, shown, name, ui::Cut::keep_start, attr);
        }
        const ItemFigures figures = figures_of(item);
        const int64_t whole = folder_bytes_;
        const double share = whole > 0 ? 100.0 * static_cast<double>(figures.total) / static_cast<double>(whole) : 0.0;
        char bar[bar_cells + 1];
        const int filled = std::clamp(static_cast<int>(share / 100.0 * bar_cells + 0.5), 0, bar_cells);
        std::memset(bar, '\xDB', static_cast<std::size_t>(filled));
        std::memset(bar + filled, '\xB0', static_cast<std::size_t>(bar_cells - filled));
        bar[bar_cells] = '\0';
        ui::NumberText files, total;
        char tail[2 * sizeof(ui::NumberText) + 32];
        ui::format_text(tail, sizeof tail, "%c%*s %*s %5.1f%% %s",
                        item != files_item && result_.dir_table[item]->unreadable ? '!' : ' ', files_width_,
                        ui::format_thousands(figures.files, files), total_width_,
                        ui::format_thousands(figures.total, total), share, bar);
        put_tail(column + 1 + name, row, tail, attr);
    }

    // The numbers after a row's name, cut at the last text column: only numbers past any tree's
    // would reach it.
    static void put_tail(int column, int row, char* tail, uint8_t attr) {
        const auto room = static_cast<std::size_t>(std::max(0, last_text_column() - column + 1));
        if (std::strlen(tail) > room) tail[room] = '\0';
        ui::put_text(column, row, tail, attr);
    }

    // The folder view's totals, taken when its folder or the figures change rather than for
    // every row drawn: above a wildcard scan's starts they are a sum over all of them.
    void take_folder_totals() {
        folder_files_ = 0;
        int64_t sum = 0;
        for (int32_t i = 0; i < count_; ++i) {
            const ItemFigures figures = figures_of(items_.get()[i]);
            folder_files_ += figures.files;
            sum += figures.total;
        }
        folder_bytes_ = folder_ != above_rows ? scan::bytes_below(*result_.dir_table[folder_], figures_) : sum;
    }

    // The folder shown and its totals, on the row above the header.
    void put_folder_line() {
        const char* path = folder_ == above_rows ? result_.scan_spec : result_.dir_table[folder_]->name;
        ui::NumberText total_text, files_text;
        char tail[2 * sizeof(ui::NumberText) + 32];
        ui::format_text(tail, sizeof tail, "  Files: %s  Total: %s", ui::format_thousands(folder_files_, files_text),
                        ui::format_thousands(folder_bytes_, total_text));
        const int room = static_cast<int>(row_chars()) - 1 - static_cast<int>(std::strlen(tail));
        const int shown = std::clamp(static_cast<int>(ui::host_text_width(path)), 1, std::max(1, room));
        ui::put_text(list_column(), whole_path_row(), " ", ui::normal_attr);
        ui::put_host_text(list_column() + 1, whole_path_row(), path, shown, ui::Cut::keep_end, ui::normal_attr);
        ui::put_text(list_column() + 1 + shown, whole_path_row(), tail, ui::normal_attr);
    }

    // What the list shows, in the frame's top edge.
    void put_note() const {
        static constexpr const char* orders[][2] = {
            {"by path", "by path, reversed"},
            {"by total, largest first", "by total, smallest first"},
            {"by files, most first", "by files, fewest first"},
        };
        const Order order = by_folder_ ? folder_order_ : all_order_;
        char note[64];
        ui::format_text(note, sizeof note, " %s \xFA %s ", orders[static_cast<int>(order.key)][order.reversed ? 1 : 0],
                        figures_ == Figures::disk_usage ? "disk usage" : "sizes");
        ui::show_frame_note(note);
    }

    void show_summary_line(Figures figures) const {
        const ui::Place at = ui::layout().summary;
        ui::clear_region(at.column, at.row, last_text_column(), at.row, ui::normal_attr);
        scan::show_summary(result_, figures);
    }

    // ---- Orders

    // The folder view's items in `order`: by a figure, ties (and the order by name) in walk order,
    // which is the order of the names among a folder's subfolders, its own files first.
    void order_items(int32_t* items, int32_t count, Order order) const {
        if (order.key == SortKey::path) {
            std::sort(items, items + count);
        } else {
            std::sort(items, items + count, [&](int32_t a, int32_t b) {
                const ItemFigures left = figures_of(a);
                const ItemFigures right = figures_of(b);
                const int64_t l = order.key == SortKey::total ? left.total : left.files;
                const int64_t r = order.key == SortKey::total ? right.total : right.files;
                return l != r ? l > r : a < b;
            });
        }
        if (order.reversed) std::reverse(items, items + count);
    }

    // The same key again reverses the order; another key starts in its own direction.
    static Order next_order(Order now, SortKey key) { return {key, now.key == key && !now.reversed}; }

    bool sort(SortKey key, ui::ListState& state) {
        const int32_t selected = selected_row(state);
        if (by_folder_) {
            folder_order_ = next_order(folder_order_, key);
            order_items(items_.get(), count_, folder_order_);
        } else {
            const Order order = next_order(all_order_, key);
            if (!sort_all(order)) return beep_used();
            all_order_ = order;
        }
        select_row(selected, state);
        put_header();
        state.redraw = true;
        return true;
    }

    // The list of every folder in `order`: the listed rows' own order needs no copy of them.
    bool sort_all(Order order) {
        if (order.key == SortKey::path && !order.reversed) {
            items_.reset();
            return true;
        }
        const int32_t count = result_.listed_count;
        pf::HeapPtr<int32_t> items = indexes(count);
        if (!items) return false;
        if (order.key == SortKey::path) {
            std::reverse_copy(result_.listed, result_.listed + count, items.get());
        } else if (!sort_by_figure(items.get(), order)) {
            return false;
        }
        items_ = std::move(items);
        return true;
    }

    // The list of every folder in its order, or in path order (which takes no room) when the
    // heap has none for a sort.
    void sort_all_or_path() {
        if (sort_all(all_order_)) return;
        all_order_ = {SortKey::path, false};
        sort_all(all_order_);
    }

    // A million rows sorted by one figure: each row's figure and its place in path order taken
    // once, side by side, so that the sort compares numbers in one block of memory and ties go by
    // path without a string compared.
    bool sort_by_figure(int32_t* items, Order order) const {
        struct Keyed {
            int64_t figure;
            int32_t place;  // in path order
        };
        const int32_t count = result_.listed_count;
        const pf::HeapPtr<Keyed> keyed(
            static_cast<Keyed*>(pf::heap_alloc_zeroed(static_cast<std::size_t>(std::max(count, 1)), sizeof(Keyed))));
        if (!keyed) return false;
        for (int32_t i = 0; i < count; ++i) {
            const ItemFigures figures = figures_of(result_.listed[i]);
            keyed.get()[i] = {order.key == SortKey::total ? figures.total : figures.files, i};
        }
        std::sort(keyed.get(), keyed.get() + count, [](const Keyed& a, const Keyed& b) {
            return a.figure != b.figure ? a.figure > b.figure : a.place < b.place;
        });
        for (int32_t i = 0; i < count; ++i) items[i] = result_.listed[keyed.get()[i].place];
        if (order.reversed) std::reverse(items, items + count);
        return true;
    }

    // The selection on `row` wherever it now stands (on the first item when it is not shown).
    void select_row(int32_t row, ui::ListState& state) const {
        state.selection = 0;
        for (int32_t i = 0; i < count(); ++i) {
            if (row_at(i) == row) {
                state.selection = i;
                break;
            }
        }
    }

    bool switch_figures(ui::ListState& state) {
        const int32_t selected = selected_row(state);
        figures_ = figures_ == Figures::sizes ? Figures::disk_usage : Figures::sizes;
        show_summary_line(figures_);
        measure();
        // An order by the figures changes with them.
        if (by_folder_) {
            take_folder_totals();
            order_items(items_.get(), count_, folder_order_);
        } else if (all_order_.key != SortKey::path) {
            sort_all_or_path();
        }
        select_row(selected, state);
        put_header();
        state.redraw = true;
        return true;
    }

    // ---- Folder by folder

    // Each row's next sibling in walk order, or no_parent: a folder's first subfolder is the row
    // after it when that row lies in it. Made once, when the view is first asked for.
    bool index_siblings() {
        if (next_sibling_) return true;
        const int32_t count = result_.dir_count;
        pf::HeapPtr<int32_t> next = indexes(count);
        pf::HeapPtr<int32_t> last = indexes(count);
        if (!next || !last) return false;
        std::fill_n(last.get(), count, scan::no_parent);
        int32_t last_start = scan::no_parent;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t parent = result_.dir_table[i]->parent;
            int32_t& before = parent == scan::no_parent ? last_start : last.get()[parent];
            if (before != scan::no_parent) next.get()[before] = i;
            before = i;
            next.get()[i] = scan::no_parent;
        }
        next_sibling_ = std::move(next);
        return true;
    }

    int32_t first_child(int32_t folder) const {
        if (folder == above_rows) return result_.dir_count > 0 ? 0 : scan::no_parent;
        const int32_t next = folder + 1;
        return next < result_.dir_count && result_.dir_table[next]->parent == folder ? next : scan::no_parent;
    }

    // The folder's subfolders and its own files, in the folder view's order.
    bool show_folder(int32_t folder) {
        int32_t count = folder == above_rows ? 0 : 1;
        for (int32_t child = first_child(folder); child != scan::no_parent; child = next_sibling_.get()[child]) ++count;
        pf::HeapPtr<int32_t> items = indexes(count);
        if (!items) return false;
        int32_t at = 0;
        if (folder != above_rows) items.get()[at++] = files_item;
        for (int32_t child = first_child(folder); child != scan::no_parent; child = next_sibling_.get()[child])
            items.get()[at++] = child;
        items_ = std::move(items);
        count_ = count;
        folder_ = folder;
        order_items(items_.get(), count_, folder_order_);
        take_folder_totals();
        return true;
    }

    // The scanned folder: the walk's first row, or above the folders a wildcard scan walked.
    int32_t start_folder() const {
        const bool one_start = result_.dir_count > 0 && next_sibling_.get()[0] == scan::no_parent;
        return one_start ? 0 : above_rows;
    }

    bool switch_view(ui::ListState& state) {
        const int32_t selected = selected_row(state);
        if (by_folder_) {
            const int32_t shown = folder_;
            by_folder_ = false;
            sort_all_or_path();
            count_ = 0;
            select_row(shown != above_rows ? shown : selected, state);
        } else {
            if (!index_siblings()) return beep_used();
            by_folder_ = true;
            const int32_t start = start_folder();
            if (!show_folder(start)) {
                by_folder_ = false;
                sort_all(all_order_);
                return beep_used();
            }
            state.selection = 0;
        }
        state.count = count();
        state.first_shown = 0;
        ui::show_frame_footer(footer());
        put_header();
        state.redraw = true;
        return true;
    }

    bool go_into(ui::ListState& state) {
        if (state.count == 0) return beep_used();
        const int32_t item = items_.get()[state.selection];
        if (item == files_item || !show_folder(item)) return beep_used();
        state.count = count_;
        state.selection = 0;
        state.first_shown = 0;
        put_header();
        state.redraw = true;
        return true;
    }

    bool go_up(ui::ListState& state) {
        if (folder_ == start_folder()) return beep_used();
        const int32_t left = folder_;
        const int32_t parent = result_.dir_table[folder_]->parent;
        if (!show_folder(parent == scan::no_parent ? above_rows : parent)) return beep_used();
        state.count = count_;
        state.first_shown = 0;
        select_row(left, state);
        put_header();
        state.redraw = true;
        return true;
    }

    // ---- Reading a folder again

    // The highlighted folder and everything below it read again, with the walk's counter on the
    // row above the header; the rows, the totals above it and the summary line then as the disk
    // has them. The selection stays on the folder (on the one above it when it is gone).
    bool read_again(ui::ListState& state) {
        if (state.count == 0) return beep_used();
        const int32_t item = by_folder_ ? items_.get()[state.selection] : row_at(state.selection);
        const int32_t row = item == files_item ? folder_ : item;
        if (row < 0) return beep_used();
        const int32_t parent = result_.dir_table[row]->parent;
        ui::clear_region(list_column(), whole_path_row(), last_text_column(), whole_path_row(), ui::normal_attr);
        constexpr char reading[] = " Reading again: ";
        ui::put_text(list_column(), whole_path_row(), reading, ui::normal_attr);
        const scan::WalkProgress progress{.progress_col = static_cast<int16_t>(list_column() + static_cast<int>(sizeof reading) - 1),
                                          .progress_row = static_cast<int16_t>(whole_path_row()),
                                          .shown = true};
        const scan::RefreshOutcome outcome = scan::refresh_subtree(result_, row, progress);
        if (outcome == scan::RefreshOutcome::out_of_memory || outcome == scan::RefreshOutcome::out_of_descriptors) {
            const ui::Place at = ui::layout().message_box;
            ui::message_box(at.column, at.row, 26, "", "",
                            outcome == scan::RefreshOutcome::out_of_memory ? ui::out_of_memory_text
                                                                           : ui::too_many_open_files_text);
        }
        // Every index after the folder's may have moved: what the list holds is made again.
        const bool gone = outcome == scan::RefreshOutcome::gone;
        const int32_t selected = gone ? parent : row;
        next_sibling_.reset();
        measure();
        if (by_folder_) {
            const int32_t shown = gone && folder_ == row ? parent : folder_;
            if (!index_siblings() || !show_folder(shown == scan::no_parent ? above_rows : shown)) return leave_folder_view(state);
        } else {
            sort_all_or_path();
        }
        state.count = count();
        select_row(selected, state);
        show_summary_line(figures_);
        put_header();
        state.redraw = true;
        return true;
    }

    // Back to every folder when the folder view cannot be made (no room on the heap).
    bool leave_folder_view(ui::ListState& state) {
        by_folder_ = false;
        count_ = 0;
        all_order_ = {SortKey::path, false};
        sort_all(all_order_);
        state.count = count();
        state.selection = 0;
        state.first_shown = 0;
        ui::show_frame_footer(footer());
        put_header();
        state.redraw = true;
        return beep_used();
    }

    // A key the list takes but cannot act on now: said with the bell.
    static bool beep_used() {
        ui::beep();
        return true;
    }

    scan::ScanResult& result_;
    Figures figures_ = Figures::sizes;
    Order all_order_{SortKey::path, false};
    Order folder_order_{SortKey::total, false};
    bool by_folder_ = false;
    // Rows in the order shown (files_item for a folder's files); in the list of every folder,
    // null while that is the listed rows' own order.
    pf::HeapPtr<int32_t> items_;
    int32_t count_ = 0;               // the folder view's items
    int32_t folder_ = above_rows;     // the folder view's folder
    int64_t folder_files_ = 0;        // and its totals, in the figures shown
    int64_t folder_bytes_ = 0;
    pf::HeapPtr<int32_t> next_sibling_;
    int path_width_ = narrowest_path;
    int files_width_ = files_heading;
    int bytes_width_ = bytes_heading;
    int total_width_ = total_heading;
};

}  // namespace

void view_host_directories(scan::ScanResult& result) {
    HostDirListing listing(result);
    browse_dirs(listing);
}

}  // namespace vantro::browse
