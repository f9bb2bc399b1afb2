// The tree walk, through the mode's find first / find next, with a stack of its own instead of
// recursion so that no depth of the host's can overflow the program's: the levels from the start
// down to the folder being walked, each with its search in progress.
#include "scan/tree_walk.h"

#include <cstring>
#include <new>
#include <unordered_set>
#include <utility>

#include "platform/platform.h"
#include "scan/folder_search.h"
#include "scan/path_text.h"
#include "scan/scan_mode.h"
#include "ui/text.h"

namespace vantro::scan {

namespace pf = vantro::platform;

namespace {

// Hidden, system and directory entries as well as normal files; never the volume label.
constexpr uint8_t walk_mask = pf::dos_attr::read_only | pf::dos_attr::hidden |
                              pf::dos_attr::system | pf::dos_attr::directory |
                              pf::dos_attr::archive;

// "C:\" and 32 folders of one character fill DOS's 67 characters: no DOS walk goes deeper, so
// DOS mode's levels all stand in place and take nothing from the heap.
constexpr int levels_in_place = 34;

bool is_dot_entry(const char* name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

void show_progress(const WalkProgress& progress, int32_t counter) {
    if (!progress.shown) return;
    char text[16];
    ui::format_text(text, sizeof text, "%5d", counter);
    pf::console_goto(progress.progress_col, progress.progress_row);
    pf::console_put_text(text);
}

// One folder being walked.
struct Level {
    DirEntry* row = nullptr;
    int32_t row_index = no_parent;
    std::size_t path_length = 0;  // of its text, separator included
    FolderSearch search;
    int more = -1;        // 0 while the search holds an entry not yet taken
    bool taken = false;   // its entry was taken: the search moves on when the walk is back here
    bool summed = false;  // its files were taken at once: its search steps only its folders
};

// The levels from the start down: a block of them in place, and further blocks (Linux mode's
// depths) from the platform heap. Levels never move, so a reference to one stays good.
class LevelStack {
public:
    LevelStack() = default;
    ~LevelStack() {
        while (top_block_ != &first_) drop_block();
    }
    LevelStack(const LevelStack&) = delete;
    LevelStack& operator=(const LevelStack&) = delete;

    bool empty() const { return top_block_ == &first_ && used_ == 0; }
    Level& top() { return top_block_->levels[used_ - 1]; }
    // A fresh level on top; null when the heap has no room for another block.
    Level* push() {
        if (used_ == levels_in_place) {
            void* raw = pf::heap_alloc(sizeof(Block));
            if (raw == nullptr) return nullptr;
            top_block_ = new (raw) Block{{}, top_block_};
            used_ = 0;
        }
        Level& level = top_block_->levels[used_++];
        level.row = nullptr;
        level.row_index = no_parent;
        level.path_length = 0;
        level.more = -1;
        level.taken = false;
        level.summed = false;
        return &level;
    }
    // Pre: the top level's search has ended (and let go of its folder), as it has once it
    // returned -1.
    void pop() {
        if (--used_ == 0 && top_block_ != &first_) {
            drop_block();
            used_ = levels_in_place;
        }
    }

private:
    struct Block {
        Level levels[levels_in_place];
        Block* below;
    };
    void drop_block() {
        Block* below = top_block_->below;
        top_block_->~Block();
        pf::heap_free(top_block_);
        top_block_ = below;
    }

    Block first_{{}, nullptr};
    Block* top_block_ = &first_;
    int used_ = 0;
};

// The row of the folder `path` (`length` bytes) in the next slot of the table, below the row
// `parent` (of `depth` - 1); null when the table or the heap has no room. A slot it touched counts
// in dir_count even so, so that the rows are all freed.
DirEntry* record_row(const char* path, std::size_t length, ScanResult& result, int32_t parent, int32_t depth) {
    const int32_t index = result.dir_count;
    if (index == INT32_MAX || !dir_table_room_for(result, index)) return nullptr;
    result.dir_count = index + 1;
    const bool name_in_row = scan_mode().names_in_rows;
    const std::size_t name_bytes = name_in_row ? length + 1 : 0;
    auto* row = static_cast<DirEntry*>(pf::heap_alloc_zeroed(1, sizeof(DirEntry) + name_bytes));
    result.dir_table[index] = row;
    if (row == nullptr) return nullptr;
    row->parent = parent;
    row->depth = depth;
    row->name = name_in_row ? reinterpret_cast<char*>(row + 1) : static_cast<char*>(pf::heap_alloc(length + 1));
    if (row->name == nullptr) return nullptr;
    std::memcpy(row->name, path, length + 1);
    if (length > result.name_width) result.name_width = static_cast<uint32_t>(length);
    return row;
}

// A folder's walk is over: what lies below it is its own and its subfolders', which its parent's
// walk takes in turn.
void close_row(DirEntry& row, ScanResult& result, const SumLimits& largest) {
    row.files_below = add_capped(row.files_below, row.files, largest.files);
    row.bytes_below = add_capped(row.bytes_below, row.bytes, largest.bytes);
    row.disk_below = add_capped(row.disk_below, row.disk_bytes, largest.bytes);
    if (row.parent == no_parent) return;
    DirEntry& parent = *result.dir_table[row.parent];
    parent.files_below = add_capped(parent.files_below, row.files_below, largest.files);
    parent.bytes_below = add_capped(parent.bytes_below, row.bytes_below, largest.bytes);
    parent.disk_below = add_capped(parent.disk_below, row.disk_below, largest.bytes);
}

// The files of several names a scan has met, by device and inode, so that the disk space of each
// is counted once, at its first name in walk order, as du counts it. Files of one name (nearly
// all) are never kept. The walk's thread alone uses it.
class LinkedFiles {
public:
    // True when the file is met for the first time. Throws std::bad_alloc when there is no room.
    bool first_name(uint64_t device, uint64_t inode) { return seen_.emplace(device, inode).second; }

private:
    struct Hash {
        std::size_t operator()(const std::pair<uint64_t, uint64_t>& file) const {
            return std::hash<uint64_t>{}(file.second * 0x9E3779B97F4A7C15u ^ file.first);
        }
    };
    std::unordered_set<std::pair<uint64_t, uint64_t>, Hash> seen_;
};

// The disk space of the file the search holds, added to `row` and the grand total; 0 for a file
// of several names counted at an earlier one. False when there was no room to remember it.
bool add_disk_usage(const FolderSearch& search, DirEntry& row, ScanResult& result, LinkedFiles& linked,
                    int64_t largest) {
    const int64_t disk = search.disk_size();
    if (search.links() > 1) {
        try {
            if (!linked.first_name(search.device(), search.inode())) return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    row.disk_bytes = add_capped(row.disk_bytes, disk, largest);
    result.total_disk = add_capped(result.total_disk, disk, largest);
    return true;
}

// The files of the folder whose search `level` has just started, taken at once when its reading
// summed them: with no listener to tell each file, and none of several names whose disk space
// only the walk's order can place.
void take_folder_files(Level& level, ScanResult& result, const SumLimits& largest, bool disk_usage,
                       const WalkListener* listener) {
    pf::LfnFolderFiles files;
    if (listener != nullptr || level.more != 0 || !level.search.folder_files(disk_usage, files)) return;
    level.summed = true;
    DirEntry& row = *level.row;
    row.files = add_capped(row.files, files.count, largest.files);
    row.bytes = add_capped(row.bytes, files.bytes, largest.bytes);
    result.total_files = add_capped(result.total_files, files.count, largest.files);
    result.total_bytes = add_capped(result.total_bytes, files.bytes, largest.bytes);
    if (!disk_usage) return;
    row.disk_bytes = add_capped(row.disk_bytes, files.disk_size, largest.bytes);
    result.total_disk = add_capped(result.total_disk, files.disk_size, largest.bytes);
}

// How the search of a folder started.
enum class Started {
    searched,                 // its entries are being taken (or it had none, or it is unreadable)
    gone,                     // the folder was not there any more (as Linux mode tells): left out
    out_of_memory,            // the walk cannot go on
    out_of_descriptors,
};

// Starts the search of the folder whose text `text` holds, for `level`. A pattern that would not
// fit DOS's buffer is not searched rather than searched cut.
Started start_search(Level& level, PathText& text, bool searchable, pf::ScanReadAhead& read_ahead) {
    level.path_length = text.length();
    searchable = searchable && text.append(every_entry_pattern());
    if (!searchable) return text.grows() ? Started::out_of_memory : Started::searched;
    level.more = level.search.first(text.c_str(), walk_mask, &read_ahead);
    text.cut(level.path_length);
    if (level.more == 0) return Started::searched;
    if (level.search.out_of_memory()) return Started::out_of_memory;
    if (level.search.out_of_descriptors()) return Started::out_of_descriptors;
    if (level.search.gone()) return Started::gone;
    return Started::searched;
}

int32_t walk_failure(Started started) {
    return started == Started::out_of_descriptors ? walk_out_of_descriptors : walk_out_of_memory;
}

WalkedFile walked_file(const FolderSearch& search) {
    return {search.name(), search.size(),  search.disk_size(), search.write_time(),
            search.links(), search.device(), search.inode(),    search.special()};
}

// walk_directory, the files of several names met so far in `linked`.
int32_t walk_tree(const char* path, ScanResult& result, const WalkProgress& progress, LinkedFiles& linked,
                  WalkListener* listener) {
    PathText text(scan_mode().tables_grow);
    const bool fits = text.append(path);
    if (!fits && text.grows()) return walk_out_of_memory;
    const char separator[] = {path_separator(), '\0'};
    const SumLimits largest = sum_limits();
    const bool disk_usage = scan_mode().sums_disk_usage;
    // Its threads end with the walk, however it ends.
    pf::ScanReadAhead read_ahead;
    LevelStack levels;
    DirEntry* row = record_row(path, std::strlen(path), result, no_parent, 0);
    Level* level = row != nullptr ? levels.push() : nullptr;
    if (level == nullptr) return walk_out_of_memory;
    const Started first = start_search(*level, text, fits, read_ahead);
    if (first == Started::out_of_memory || first == Started::out_of_descriptors) return walk_failure(first);
    level->row = row;
    level->row_index = result.dir_count - 1;
    if (level->more != 0 && level->search.denied()) row->unreadable = true;
    take_folder_files(*level, result, largest, disk_usage, listener);
    if (listener != nullptr) listener->folder_entered(*row, level->search.folder_status());
    for (;;) {
        Level& top = levels.top();
        if (top.taken) {
            top.more = top.summed ? top.search.next_folder() : top.search.next();
            top.taken = false;
            if (top.more != 0 && top.search.out_of_memory()) return walk_out_of_memory;
            if (top.more != 0 && top.search.out_of_descriptors()) return walk_out_of_descriptors;
        }
        if (top.more != 0) {
            const int32_t counter = result.dir_count - 1;
            if (counter % 4 == 1) show_progress(progress, counter);
            close_row(*top.row, result, largest);
            if (listener != nullptr) listener->folder_left(*top.row);
            levels.pop();
            if (levels.empty()) return counter;
            text.cut(levels.top().path_length);
            continue;
        }
        top.taken = true;
        const char* name = top.search.name();
        if (is_dot_entry(name) || (top.summed && top.search.summed())) continue;
        if (!top.search.is_directory()) {
            const int64_t size = top.search.size();
            top.row->files = add_capped(top.row->files, 1, largest.files);
            top.row->bytes = add_capped(top.row->bytes, size, largest.bytes);
            result.total_files = add_capped(result.total_files, 1, largest.files);
            result.total_bytes = add_capped(result.total_bytes, size, largest.bytes);
            if (disk_usage && !add_disk_usage(top.search, *top.row, result, linked, largest.bytes))
                return walk_out_of_memory;
            if (listener != nullptr) listener->file_met(walked_file(top.search));
            continue;
        }
        // A child path that would not fit DOS's buffer is not walked.
        if (!text.append(name) || !text.append(separator)) {
            if (text.grows()) return walk_out_of_memory;
            text.cut(top.path_length);
            continue;
        }
        Level* below = levels.push();
        if (below == nullptr) return walk_out_of_memory;
        const Started started = start_search(*below, text, true, read_ahead);
        if (started == Started::out_of_memory || started == Started::out_of_descriptors) return walk_failure(started);
        if (started == Started::gone) {
            // Deleted since its folder was listed: it was not there, and counts nowhere.
            levels.pop();
            text.cut(top.path_length);
            continue;
        }
        DirEntry* child = record_row(text.c_str(), text.length(), result, top.row_index, top.row->depth + 1);
        if (child == nullptr) return walk_out_of_memory;
        below->row = child;
        below->row_index = result.dir_count - 1;
        if (below->more != 0 && below->search.denied()) child->unreadable = true;
        take_folder_files(*below, result, largest, disk_usage, listener);
        if (listener != nullptr) listener->folder_entered(*child, below->search.folder_status());
    }
}

}  // namespace

int32_t walk_directory(const char* path, ScanResult& result, const WalkProgress& progress, WalkListener* listener) {
    LinkedFiles linked;
    return walk_tree(path, result, progress, linked, listener);
}

int walk_matching_folders(const char* folder, const char* name_pattern, ScanResult& result,
                          const WalkProgress& progress, WalkListener* listener) {
    PathText text(true);
    if (!text.append(folder) || !text.append(name_pattern)) return walk_out_of_memory;
    const std::size_t folder_length = std::strlen(folder);
    FolderSearch matching;
    // A file with names in two of the folders is counted once in the scan's disk usage.
    LinkedFiles linked;
    int more = matching.first(text.c_str(), pf::dos_attr::hidden | pf::dos_attr::directory);
    for (; more == 0; more = matching.next()) {
        if (!matching.is_directory() || is_dot_entry(matching.name())) continue;
        text.cut(folder_length);
        if (!text.append(matching.name()) || !text.append("/")) return walk_out_of_memory;
        if (const int32_t walked = walk_tree(text.c_str(), result, progress, linked, listener); walked < 0)
            return walked;
    }
    if (matching.out_of_memory()) return walk_out_of_memory;
    if (matching.out_of_descriptors()) return walk_out_of_descriptors;
    return 0;
}

}  // namespace vantro::scan
