// The tab-separated export: a header naming the columns, then one record a listed folder in the
// report's order and, with details, one a file after its folder's. Every record has the same
// columns; a figure that does not apply to it (a file's counts, DOS mode's disk usage) is left
// empty, so that a reader tells "none" from "not known".
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string_view>

#include "report/report_format.h"
#include "report/report_mode.h"
#include "scan/file_list.h"

namespace vantro::report {

namespace pf = vantro::platform;

namespace {

constexpr std::string_view tsv_header =
    "type\tpath\tfiles\tbytes\tfiles_below\tbytes_below\tdisk\tdisk_below\treadable\tmodified\n";

// One record's pieces, the first failed write remembered: the file fails every later one too.
class RecordWriter {
public:
    RecordWriter(pf::DosFile* file, const TsvForm& form) : file_(file), form_(form) {}

    void text(std::string_view piece) { keep(pf::dos_write(file_, piece.data(), piece.size())); }
    void path(std::string_view piece) { keep(form_.write_path(file_, piece)); }
    void tab() { text("\t"); }
    void number(int64_t value) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        text({digits, static_cast<std::size_t>(end - digits)});
    }
    // A disk figure where the mode has them, nothing where it has none.
    void disk(int64_t value) {
        if (form_.disk_figures) number(value);
    }
    // "2023-05-25T15:54:07+02:00": local time with its offset from UTC.
    void stamp(const pf::LocalStamp& at) {
        const int32_t offset = std::abs(at.utc_offset);
        char digits[48];
        char* out = digits;
        // A year past 9999 or before 1 keeps all its digits and its sign, as ISO 8601's
        // expanded years do.
        if (at.year < 0 || at.year > 9999) *out++ = at.year < 0 ? '-' : '+';
        const int64_t year = at.year < 0 ? -at.year : at.year;
        out = year < 1000 ? put_digits(out, year, 4) : std::to_chars(out, digits + 24, year).ptr;
        *out++ = '-';
        out = put_digits(out, at.month, 2);
        *out++ = '-';
        out = put_digits(out, at.day, 2);
        *out++ = 'T';
        out = put_digits(out, at.hour, 2);
        *out++ = ':';
        out = put_digits(out, at.minute, 2);
        *out++ = ':';
        out = put_digits(out, at.second, 2);
        *out++ = at.utc_offset < 0 ? '-' : '+';
        out = put_digits(out, offset / 3600, 2);
        *out++ = ':';
        out = put_digits(out, offset / 60 % 60, 2);
        text({digits, static_cast<std::size_t>(out - digits)});
    }
    bool failed() const { return failed_; }

private:
    static char* put_digits(char* out, int64_t value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10) out[i] = static_cast<char>('0' + value % 10);
        return out + width;
    }
    void keep(int64_t written) { failed_ = failed_ || written < 0; }

    pf::DosFile* file_;  // the caller's, open for the whole export
    const TsvForm& form_;
    bool failed_ = false;
};

void write_folder_record(RecordWriter& out, const scan::DirEntry& row) {
    out.text("dir\t");
    out.path(row.name);
    for (const int64_t figure : {row.files, row.bytes, row.files_below, row.bytes_below}) {
        out.tab();
        out.number(figure);
    }
    for (const int64_t figure : {row.disk_bytes, row.disk_below}) {
        out.tab();
        out.disk(figure);
    }
    out.text(row.unreadable ? "\t0\t\n" : "\t1\t\n");
}

void write_file_record(RecordWriter& out, const TsvForm& form, const char* dir_path, const scan::FileEntry& entry) {
    out.text("file\t");
    // The folder's path ends in its separator; DOS mode's extension (its dot included) follows
    // the name, Linux mode's is always empty.
    out.path(dir_path);
    out.path(entry.name);
    out.path(entry.ext);
    out.text("\t\t");
    out.number(entry.size);
    out.text("\t\t\t");
    out.disk(entry.disk_size);
    out.text("\t\t\t");
    out.stamp(form.modified(entry));
    out.text("\n");
}

// One folder's files, each record freed as soon as its line is written.
ReportOutcome write_files_of(RecordWriter& out, const TsvForm& form, const char* dir_path) {
    int32_t count = 0;
    if (scan::list_files(dir_path, count) < 0) return ReportOutcome::out_of_memory;
    for (int32_t i = 0; i < count; ++i) {
        write_file_record(out, form, dir_path, *scan::file_table[i]);
        if (out.failed()) return ReportOutcome::out_of_disk;
        scan::free_file_records(i, i + 1);
    }
    return ReportOutcome::written;
}

}  // namespace

ReportOutcome write_tsv(pf::DosFile* file, const scan::ScanResult& result, bool details) {
    if (details && !scan::allocate_file_table()) return ReportOutcome::out_of_memory;
    const TsvForm& form = *report_mode().tsv;
    RecordWriter out(file, form);
    out.text(tsv_header);
    for (int32_t i = 0; i < result.listed_count; ++i) {
        const scan::DirEntry& row = result.listed_row(i);
        write_folder_record(out, row);
        if (out.failed()) return ReportOutcome::out_of_disk;
        if (details) {
            const ReportOutcome files = write_files_of(out, form, row.name);
            if (files != ReportOutcome::written) return files;
        }
    }
    return out.failed() ? ReportOutcome::out_of_disk : ReportOutcome::written;
}

}  // namespace vantro::report
