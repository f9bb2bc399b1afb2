// The recursive tree walk through DOS find first / find next.
#include "scan/tree_walk.h"

#include <cstring>

#include "platform/platform.h"
#include "ui/text.h"

namespace vantro::scan {

namespace pf = vantro::platform;

namespace {

// Hidden, system and directory entries as well as normal files; never the volume label.
constexpr uint8_t walk_mask = pf::dos_attr::read_only | pf::dos_attr::hidden |
                              pf::dos_attr::system | pf::dos_attr::directory |
                              pf::dos_attr::archive;

bool is_dot_entry(const char* name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

void show_progress(int32_t counter) {
    char text[16];
    ui::format_text(text, sizeof text, "%5d", counter);
    pf::console_goto(progress_col, progress_row);
    pf::console_put_text(text);
}

}  // namespace

int32_t walk_directory(const char* path, int32_t& counter, DirEntry**& table, int32_t& capacity,
                       uint32_t& widest) {
    if (counter == INT32_MAX - 1 || !dir_table_room_for(table, capacity, counter + 1)) return -1;
    ++counter;
    auto* row = static_cast<DirEntry*>(pf::heap_alloc_zeroed(1, sizeof(DirEntry)));
    table[counter] = row;
    if (row == nullptr) return -1;
    const std::size_t length = std::strlen(path);
    row->name = static_cast<char*>(pf::heap_alloc(length + 1));
    if (row->name == nullptr) return -1;
    std::memcpy(row->name, path, length + 1);
    if (length > widest) widest = static_cast<uint32_t>(length);

    // One buffer and one search record per level, so the nested searches never meet. A pattern
    // or child path that would not fit the buffer is not searched rather than searched cut.
    char buffer[80];
    pf::FindRecord found;
    const bool listable = ui::copy_text(buffer, path) && ui::append_text(buffer, "*.*");
    for (int more = listable ? pf::dos_find_first(buffer, walk_mask, found) : -1; more == 0;
         more = pf::dos_find_next(found)) {
        if (is_dot_entry(found.name)) continue;
        if ((found.attrib & pf::dos_attr::directory) != 0) {
            if (!ui::copy_text(buffer, path) || !ui::append_text(buffer, found.name) ||
                !ui::append_text(buffer, "\\"))
                continue;
            if (walk_directory(buffer, counter, table, capacity, widest) < 0) return -1;
            continue;
        }
        row->files = add_files(row->files, 1);
        row->bytes = add_bytes(row->bytes, found.size);
        total_files = add_files(total_files, 1);
        total_bytes = add_bytes(total_bytes, found.size);
    }

    if (counter % 4 == 1) show_progress(counter);
    return counter;
}

}  // namespace vantro::scan
