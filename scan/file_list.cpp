// One directory's files, read afresh from DOS into the shared file table.
#include "scan/file_list.h"

#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "ui/text.h"

namespace vantro::scan {

namespace pf = vantro::platform;

FileEntry** file_table = nullptr;

namespace {

// Files of every kind, hidden and system ones included; neither folders nor the volume label.
constexpr uint8_t file_mask =
    pf::dos_attr::read_only | pf::dos_attr::hidden | pf::dos_attr::system | pf::dos_attr::archive;

void fill_entry(FileEntry& entry, const pf::FindRecord& found) {
    char name[sizeof found.name];
    ui::copy_text(name, found.name);
    char* dot = std::strrchr(name, '.');
    entry.ext[0] = '\0';
    if (dot != nullptr) {
        ui::copy_text(entry.ext, dot);
        *dot = '\0';
    }
    ui::copy_text(entry.name, name);
    entry.size = found.size;
    entry.date = found.date;
    entry.time = found.time;
}

}  // namespace

bool allocate_file_table() {
    free_file_table();
    file_table = static_cast<FileEntry**>(pf::heap_alloc_zeroed(file_table_slots, sizeof(FileEntry*)));
    return file_table != nullptr;
}

void free_file_records(int from, int to) {
    if (file_table == nullptr) return;
    if (from < 0) from = 0;
    if (to > file_table_slots) to = file_table_slots;
    for (int i = from; i < to; ++i) {
        pf::heap_free(file_table[i]);
        file_table[i] = nullptr;
    }
}

void free_file_table() {
    if (file_table == nullptr) return;
    free_file_records(0, file_table_slots);
    pf::heap_free(file_table);
    file_table = nullptr;
}

int list_files(const char* dir_path, int& count) {
    count = 0;
    if (file_table == nullptr) return -1;
    // A pattern that would not fit is not searched at all rather than searched cut short.
    char pattern[80];
    if (!ui::copy_text(pattern, dir_path) || !ui::append_text(pattern, "*.*")) return 0;

    pf::FindRecord found;
    for (int more = pf::dos_find_first(pattern, file_mask, found);
         more == 0 && count < file_table_slots; more = pf::dos_find_next(found)) {
        auto* entry = static_cast<FileEntry*>(pf::heap_alloc(sizeof(FileEntry)));
        file_table[count] = entry;
        if (entry == nullptr) return -1;
        fill_entry(*entry, found);
        ++count;
    }
    if (count > 0) std::qsort(file_table, static_cast<std::size_t>(count), sizeof(FileEntry*), compare_file_entries);
    return 0;
}

int compare_file_entries(const void* a, const void* b) {
    const FileEntry* left = *static_cast<FileEntry* const*>(a);
    const FileEntry* right = *static_cast<FileEntry* const*>(b);
    // strcmp compares as unsigned char, which is the order the lists promise.
    const int by_name = std::strcmp(left->name, right->name);
    return by_name != 0 ? by_name : std::strcmp(left->ext, right->ext);
}

}  // namespace vantro::scan
