// The JSON tree export: the header array, then each folder as an array whose first element is the
// folder's own object and whose others are its files' objects and its subfolders' arrays, the
// form other disk-usage tools export and import (major version 1, minor 2). It is written while
// the walk reads the tree, each folder as its walk meets it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "report/report_format.h"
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
    void put(const char* text, std::size_t length) {
        if (sizeof buffer_ - used_ < length) flush();
        if (length > sizeof buffer_) {
            for (std::size_t i = 0; i < length; ++i) put(text[i]);
            return;
        }
        std::memcpy(buffer_ + used_, text, length);
        used_ += length;
    }
    void put(const char* text) { put(text, std::strlen(text)); }
    // By hand rather than through printf: a million files carry three million numbers.
    void unsigned_number(uint64_t value) {
        char digits[20];
        std::size_t first = sizeof digits;
        do {
            digits[--first] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        put(digits + first, sizeof digits - first);
    }
    void number(int64_t value) {
        if (value < 0) {
            put('-');
            unsigned_number(0 - static_cast<uint64_t>(value));
            return;
        }
        unsigned_number(static_cast<uint64_t>(value));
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
        std::size_t plain = i;  // a run of printable ASCII, nearly every name whole
        while (plain < length && bytes[plain] >= 0x20 && bytes[plain] < 0x80 && bytes[plain] != '"' &&
               bytes[plain] != '\\')
            ++plain;
        if (plain > i) {
            put(text + i, plain - i);
            i = plain;
            continue;
        }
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

// The folder's own object. Its own sizes come from its status, `own` as the walk read it or else
// asked for now: the readers count a folder's own blocks, as they do in their own scans (0 when
// it cannot be looked at). `device` gets its
// device; `dev` is written at the start and wherever it changes, as the readers take it from the
// folder above otherwise.
void put_folder(JsonOut& out, const scan::DirEntry& row, const pf::LfnStatus* own, bool start, bool details,
                uint64_t parent_device, uint64_t& device) {
    pf::LfnStatus status;
    const bool known = own != nullptr ? (status = *own, true) : pf::lfn_status(row.name, status);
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

void put_file(JsonOut& out, const scan::WalkedFile& file, bool details) {
    out.put(",\n{\"name\":");
    out.string(file.name, std::strlen(file.name));
    out.field("asize", file.size);
    out.field("dsize", file.disk_size);
    if (file.links > 1) {
        out.put(",\"ino\":");
        out.unsigned_number(file.inode);
        out.field("nlink", file.links);
        out.flag("hlnkc");
    }
    if (file.special) out.flag("notreg");
    if (details) out.field("mtime", file.write_time);
    out.put('}');
}

}  // namespace

// The output and what is still open of the tree: the devices of the open folders, by depth.
struct JsonTreeWriter::Tree {
    explicit Tree(pf::DosFile* file) : out(file) {}
    JsonOut out;
    std::vector<uint64_t> devices;
    bool started = false;  // the header is written
    bool ended = false;    // the first walk start's folder is left: the format has one root
};

JsonTreeWriter::JsonTreeWriter(pf::DosFile* file, bool details) : tree_(std::make_unique<Tree>(file)), details_(details) {}

JsonTreeWriter::~JsonTreeWriter() = default;

// The header waits for the first folder, so that a scan that finds no start writes nothing.
void JsonTreeWriter::folder_entered(const scan::DirEntry& row, const pf::LfnStatus* own) {
    Tree& tree = *tree_;
    if (tree.ended) return;
    if (!tree.started) {
        tree.started = true;
        tree.out.put("[1,2,{\"progname\":\"vantro\",\"progver\":\"");
        tree.out.put(ui::program_version);
        tree.out.put("\",\"timestamp\":");
        tree.out.number(pf::lfn_current_time());
        tree.out.put('}');
    }
    const bool start = tree.devices.empty();
    const uint64_t parent_device = start ? 0 : tree.devices.back();
    uint64_t device = 0;
    tree.out.put(",\n[");
    put_folder(tree.out, row, own, start, details_, parent_device, device);
    tree.devices.push_back(device);
}

void JsonTreeWriter::file_met(const scan::WalkedFile& file) {
    if (!tree_->ended) put_file(tree_->out, file, details_);
}

void JsonTreeWriter::folder_left(const scan::DirEntry&) {
    Tree& tree = *tree_;
    if (tree.ended) return;
    tree.out.put(']');
    tree.devices.pop_back();
    if (tree.devices.empty()) tree.ended = true;
}

ReportOutcome JsonTreeWriter::finish() {
    Tree& tree = *tree_;
    if (!tree.ended) return ReportOutcome::out_of_memory;
    tree.out.put("]\n");
    return tree.out.flush() ? ReportOutcome::written : ReportOutcome::out_of_disk;
}

}  // namespace vantro::report
