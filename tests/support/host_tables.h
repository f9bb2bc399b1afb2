// Linux mode's screens over tables filled as a Linux-mode scan leaves them: host paths and names
// of any bytes, 64-bit figures, unreadable folders, without a tree on disk to hold such names.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "scan/dir_table.h"
#include "scan/file_list.h"
#include "scan/dir_scan.h"
#include "tests/support/headless_host.h"
#include "ui/text.h"

namespace vantro::test_support {

struct HostRow {
    std::string name;  // a folder's path, ending in '/'
    int64_t files = 0;
    int64_t bytes = 0;
    bool unreadable = false;
    int64_t total = -1;  // with everything below it; -1: its own bytes, as a folder with none below
};

// The columns printable UTF-8 takes: one a character, two for CJK (the few the tests use).
inline std::size_t columns_of(const std::string& utf8) {
    std::size_t columns = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if ((b & 0xC0) == 0x80) continue;
        columns += b >= 0xE3 && b <= 0xE9 ? 2 : 1;
    }
    return columns;
}

inline char* heap_copy(const std::string& text) {
    auto* copy = static_cast<char*>(platform::heap_alloc(text.size() + 1));
    std::memcpy(copy, text.data(), text.size() + 1);
    return copy;
}

// Linux mode, and the directory table of a scan of `scanned` that listed `rows` in this order, its
// totals their sums and its summary taken; each row stands alone, none below another. The rows need not be there on the host.
inline void fill_dir_table(HeadlessHost& host, const std::string& scanned, const std::vector<HostRow>& rows) {
    host.use_linux_mode(std::filesystem::temp_directory_path());
    scan::ScanResult& result = host.state.scan;
    result.allocate_dir_table();
    result.total_files = 0;
    result.total_bytes = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto index = static_cast<int32_t>(i);
        scan::dir_table_room_for(result, index);
        auto* row = static_cast<scan::DirEntry*>(platform::heap_alloc_zeroed(1, sizeof(scan::DirEntry)));
        row->name = heap_copy(rows[i].name);
        row->files = rows[i].files;
        row->bytes = rows[i].bytes;
        row->unreadable = rows[i].unreadable;
        // Each row a walk's start of its own, unless the table says otherwise.
        row->parent = scan::no_parent;
        row->files_below = rows[i].files;
        row->bytes_below = rows[i].total < 0 ? rows[i].bytes : rows[i].total;
        result.dir_table[index] = row;
        result.dir_count = index + 1;
        result.total_files += rows[i].files;
        result.total_bytes += rows[i].bytes;
    }
    result.listed = static_cast<int32_t*>(platform::heap_alloc_zeroed(std::max<std::size_t>(rows.size(), 1), sizeof(int32_t)));
    for (std::size_t i = 0; i < rows.size(); ++i) result.listed[i] = static_cast<int32_t>(i);
    result.listed_count = result.dir_count;
    ui::copy_text(result.scan_spec, scanned.c_str());
    scan::summarise_listed_rows(result);
}

struct HostFile {
    std::string name;
    int64_t size = 0;
    int64_t write_time = 0;
    int64_t disk_size = 0;
};

// file_table as a Linux-mode listing leaves it, `files` in this order; returns their count.
inline int32_t fill_file_table(const std::vector<HostFile>& files) {
    scan::free_file_table();
    const std::size_t slots = std::max<std::size_t>(files.size(), scan::file_table_slots);
    scan::file_table = static_cast<scan::FileEntry**>(platform::heap_alloc_zeroed(slots, sizeof(scan::FileEntry*)));
    scan::file_capacity = static_cast<int32_t>(slots);
    int32_t count = 0;
    for (const HostFile& file : files) {
        auto* entry = static_cast<scan::FileEntry*>(platform::heap_alloc_zeroed(1, scan::file_record_size(file.name.size())));
        entry->name = reinterpret_cast<char*>(entry + 1);
        std::memcpy(entry->name, file.name.data(), file.name.size() + 1);
        entry->size = file.size;
        entry->write_time = file.write_time;
        entry->disk_size = file.disk_size;
        scan::file_table[count++] = entry;
    }
    return count;
}

}  // namespace vantro::test_support
