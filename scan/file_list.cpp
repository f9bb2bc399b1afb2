// One directory's files, read afresh through the mode's search into the shared file table.
#include "scan/file_list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "scan/dir_table.h"
#include "scan/folder_search.h"
#include "scan/path_text.h"
#include "scan/scan_mode.h"
#include "scan/table_growth.h"
#include "ui/text.h"

namespace vantro::scan {

namespace pf = vantro::platform;

FileEntry** file_table = nullptr;
int32_t file_capacity = 0;

namespace {

// Files of every kind, hidden and system ones included; neither folders nor the volume label.
constexpr uint8_t file_mask =
    pf::dos_attr::read_only | pf::dos_attr::hidden | pf::dos_attr::system | pf::dos_attr::archive;

// A record for the entry `found`, its name in the block after the record: a DOS name's stem and
// extension apart, a host name whole.
FileEntry* make_entry(const FolderSearch& found) {
    char stem[sizeof pf::FindRecord::name];
    char ext[sizeof FileEntry::ext] = {};
    const char* name = found.name();
    if (!found.long_names()) {
        ui::copy_text(stem, name);
        if (char* dot = std::strrchr(stem, '.'); dot != nullptr) {
            ui::copy_text(ext, dot);
            *dot = '\0';
        }
        name = stem;
    }
    const std::size_t length = std::strlen(name);
    auto* entry = static_cast<FileEntry*>(pf::heap_alloc(file_record_size(length)));
    if (entry == nullptr) return nullptr;
    entry->name = reinterpret_cast<char*>(entry + 1);
    std::memcpy(entry->name, name, length + 1);
    std::memcpy(entry->ext, ext, sizeof ext);
    entry->size = found.size();
    entry->date = found.long_names() ? 0 : found.dos_date();
    entry->time = found.long_names() ? 0 : found.dos_time();
    entry->write_time = found.long_names() ? found.write_time() : 0;
    entry->disk_size = found.long_names() ? found.disk_size() : 0;
    entry->inode = found.long_names() ? found.inode() : 0;
    entry->links = found.long_names() ? found.links() : 0;
    entry->special = found.long_names() && found.special();
    return entry;
}

}  // namespace

bool allocate_file_table() {
    free_file_table();
    file_table = static_cast<FileEntry**>(pf::heap_alloc_zeroed(file_table_slots, sizeof(FileEntry*)));
    file_capacity = file_table != nullptr ? file_table_slots : 0;
    return file_table != nullptr;
}

void free_file_records(int32_t from, int32_t to) {
    if (file_table == nullptr) return;
    if (from < 0) from = 0;
    if (to > file_capacity) to = file_capacity;
    for (int32_t i = from; i < to; ++i) {
        pf::heap_free(file_table[i]);
        file_table[i] = nullptr;
    }
}

void free_file_table() {
    if (file_table == nullptr) return;
    free_file_records(0, file_capacity);
    pf::heap_free(file_table);
    file_table = nullptr;
    file_capacity = 0;
}

bool file_table_room_for(int32_t index) {
    if (index < file_capacity) return true;
    return scan_mode().tables_grow && grow_pointer_table(file_table, file_capacity, index);
}

int list_files(const char* dir_path, int32_t& count) {
    count = 0;
    if (file_table == nullptr) return -1;
    // A pattern that would not fit DOS's buffer is not searched at all rather than searched cut.
    PathText pattern(scan_mode().tables_grow);
    if (!pattern.append(dir_path) || !pattern.append(every_entry_pattern())) return pattern.grows() ? -1 : 0;

    FolderSearch found;
    for (int more = found.first(pattern.c_str(), file_mask); more == 0; more = found.next()) {
        if (!file_table_room_for(count)) {
            if (found.long_names()) return -1;
            break;  // DOS mode keeps the first 2,048
        }
        FileEntry* entry = make_entry(found);
        file_table[count] = entry;
        if (entry == nullptr) return -1;
        ++count;
    }
    // A search cut short for want of memory (or descriptors) is no list of the folder's files.
    if (found.out_of_memory() || found.out_of_descriptors()) return -1;
    // Linux mode's searches return a folder's names in this order already: a large folder is then
    // checked once instead of sorted. Names are unique, so skipping the sort changes nothing.
    const auto before = [](const FileEntry* left, const FileEntry* right) { return compare_file_names(*left, *right) < 0; };
    if (!std::is_sorted(file_table, file_table + count, before))
        std::qsort(file_table, static_cast<std::size_t>(count), sizeof(FileEntry*), compare_file_entries);
    return 0;
}

int compare_file_entries(const void* a, const void* b) {
    return compare_file_names(**static_cast<FileEntry* const*>(a), **static_cast<FileEntry* const*>(b));
}

int compare_file_names(const FileEntry& left, const FileEntry& right) {
    // strcmp compares as unsigned char, which is the order the lists promise.
    const int by_name = std::strcmp(left.name, right.name);
    return by_name != 0 ? by_name : std::strcmp(left.ext, right.ext);
}

int compare_file_figures(const FileEntry& left, const FileEntry& right, int64_t FileEntry::*figure) {
    if (left.*figure != right.*figure) return left.*figure > right.*figure ? -1 : 1;
    return compare_file_names(left, right);
}

}  // namespace vantro::scan
