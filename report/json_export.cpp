// The JSON tree export: the header array, then each folder as an array whose first element is the
// folder's own object and whose others are its files' objects and its subfolders' arrays, the
// form other disk-usage tools export and import (major version 1, minor 2).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "report/report_format.h"
#include "scan/file_list.h"
#include "ui/frame.h"

namespace vantro::report {

namespace pf = vantro::platform;

namespace {

// Bytes gathered before they go to the file, so that a million files are not a million writes.
class JsonOut {
public:
    explicit JsonOut(pf::DosFile* file) : file_(file) {}
    JsonOut(const JsonOut&) = delete;
    JsonOut& operator=(const JsonOut&) = delete;

    void put(char c) {
        if (used_ == sizeof buffer_) flush();
        buffer_[used_++] = c;
    }
    void put(const char* text) {
        for (; *text != '\0'; ++text) put(*text);
    }
    void number(int64_t value) {
        char digits[24];
        std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
        put(digits);
    }
    void unsigned_number(uint64_t value) {
        char digits[24];
        std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(value));
        put(digits);
    }
    // A key and its number, after a comma: every object starts with its name.
    void field(const char* key, int64_t value) {
        put(",\"");
        put(key);
        put("\":");
        number(value);
    }
    void flag(const char* key) {
        put(",\"");
        put(key);
        put("\":true");
    }
    void string(const char* bytes, std::size_t length);
    // False when some write failed.
    bool flush() {
        if (used_ > 0 && pf::dos_write(file_, buffer_, used_) != static_cast<int64_t>(used_)) failed_ = true;
        used_ = 0;
        return !failed_;
    }
    bool failed() const { return failed_; }

private:
    pf::DosFile* file_;  // the caller's
    char buffer_[64 * 1024];
    std::size_t used_ = 0;
    bool failed_ = false;
};

// The length of the well-formed UTF-8 sequence at `bytes` (within `left`), or 0 when it is none:
// no overlong form, no surrogate, nothing past U+10FFFF.
std::size_t utf8_sequence(const unsigned char* bytes, std::size_t left) {
    const unsigned char lead = bytes[0];
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
    if (lead < 0x80) return 1;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0) low = 0xa0;
        if (lead == 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;
    } else {
        return 0;
    }
    if (left < length || bytes[1] < low || bytes[1] > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (bytes[i] < 0x80 || bytes[i] > 0xbf) return 0;
    return length;
}

// A name as a JSON string: its valid UTF-8 as it is; a quote, a backslash and the control bytes
// escaped; each byte that is no part of valid UTF-8 as U+FFFD, since a JSON text must be UTF-8
// and the readers of this format stop at anything else.
void JsonOut::string(const char* text, std::size_t length) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    put('"');
    for (std::size_t i = 0; i < length;) {
        const unsigned char c = bytes[i];
        if (c == '"' || c == '\\') {
            put('\\');
            put(static_cast<char>(c));
            ++i;
            continue;
        }
        if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            put(escape);
            ++i;
            continue;
        }
        const std::size_t sequence = utf8_sequence(bytes + i, length - i);
        if (sequence == 0) {
            put("\\ufffd");
            ++i;
            continue;
        }
        for (std::size_t k = 0; k < sequence; ++k) put(static_cast<char>(bytes[i + k]));
        i += sequence;
    }
    put('"');
}

// The name a folder's object carries: the walk's start its whole path (without the closing '/',
// unless it is "/"), any other its last component.
void put_folder_name(JsonOut& out, const char* path, bool start) {
    std::size_t length = std::strlen(path);
    if (length > 1 && path[length - 1] == '/') --length;
    std::size_t from = 0;
    if (!start)
        for (std::size_t i = 0; i < length; ++i)
            if (path[i] == '/') from = i + 1;
    out.put("{\"name\":");
    out.string(path + from, length - from);
}

// The folder's own object. Its own sizes come from its status: the readers count a folder's own
// blocks, as they do in their own scans (0 when it cannot be looked at). `device` gets its
// device; `dev` is written at the start and wherever it changes, as the readers take it from the
// folder above otherwise.
void put_folder(JsonOut& out, const scan::DirEntry& row, bool start, bool details, uint64_t parent_device,
                uint64_t& device) {
    pf::LfnStatus status;
    const bool known = pf::lfn_status(row.name, status);
    put_folder_name(out, row.name, start);
    out.field("asize", status.size);
    out.field("dsize", status.disk_size);
    device = known ? status.device : parent_device;
    if (start || device != parent_device) {
        out.put(",\"dev\":");
        out.unsigned_number(device);
    }
    if (row.unreadable) out.flag("read_error");
    if (details && known) out.field("mtime", status.write_time);
    out.put('}');
}

void put_file(JsonOut& out, const scan::FileEntry& entry, bool details) {
    out.put(",\n{\"name\":");
    out.string(entry.name, std::strlen(entry.name));
    out.field("asize", entry.size);
    out.field("dsize", entry.disk_size);
    if (entry.links > 1) {
        out.put(",\"ino\":");
        out.unsigned_number(entry.inode);
        out.field("nlink", entry.links);
        out.flag("hlnkc");
    }
    if (entry.special) out.flag("notreg");
    if (details) out.field("mtime", entry.write_time);
    out.put('}');
}

// The folder's files after its object, each record freed once it is written.
ReportOutcome put_files(JsonOut& out, const scan::DirEntry& row, bool details) {
    if (row.unreadable) return ReportOutcome::written;
    int32_t count = 0;
    if (scan::list_files(row.name, count) < 0) return ReportOutcome::out_of_memory;
    for (int32_t i = 0; i < count; ++i) {
        put_file(out, *scan::file_table[i], details);
        scan::free_file_records(i, i + 1);
    }
    return out.failed() ? ReportOutcome::out_of_disk : ReportOutcome::written;
}

}  // namespace

// The rows come in walk order, each folder's subfolders after it, so a folder's array stays open
// until a row no deeper than it comes. Only the first walk start's tree is written: the format
// has one root.
ReportOutcome write_json(pf::DosFile* file, const scan::ScanResult& result, bool details) {
    if (!scan::allocate_file_table()) return ReportOutcome::out_of_memory;
    JsonOut out(file);
    out.put("[1,2,{\"progname\":\"vantro\",\"progver\":\"");
    out.put(ui::program_version);
    out.put("\",\"timestamp\":");
    out.number(pf::lfn_current_time());
    out.put('}');
    std::vector<uint64_t> devices;  // of the open folders, by depth
    int32_t open = 0;               // folder arrays not yet closed
    for (int32_t i = 0; i < result.dir_count; ++i) {
        const scan::DirEntry* row = result.dir_table[i];
        if (row == nullptr || row->name == nullptr) continue;
        if (i > 0 && row->depth == 0) break;
        const int32_t depth = row->depth;
        if (depth > open) continue;  // no folder above it was written
        for (; open > depth; --open) out.put(']');
        out.put(",\n[");
        const auto level = static_cast<std::size_t>(depth);
        if (devices.size() <= level) devices.resize(level + 1);
        put_folder(out, *row, depth == 0, details, depth == 0 ? 0 : devices[level - 1], devices[level]);
        if (const ReportOutcome files = put_files(out, *row, details); files != ReportOutcome::written) {
            out.flush();
            return files;
        }
        open = depth + 1;
    }
    for (; open > 0; --open) out.put(']');
    out.put("]\n");
    return out.flush() ? ReportOutcome::written : ReportOutcome::out_of_disk;
}

}  // namespace vantro::report
