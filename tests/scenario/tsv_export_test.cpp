// The tab-separated export of seeded trees, read back field by field against an independent count
// of each tree (readdir and lstat): every column of every folder's record and, with details, of
// every file's, in both modes; names that hold tabs, newlines, backslashes and invalid UTF-8 stay
// one record each; a full disk is said as such.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/report_without_screen.h"
#include "faults_support.h"
#include "lfn_support.h"
#include "platform/platform.h"
#include "report/report_format.h"
#include "tests/support/file_times.h"
#include "tests/support/headless_host.h"
#include "tests/support/zone_guard.h"

namespace vantro::test_support {
namespace {

namespace fs = std::filesystem;
namespace pf = vantro::platform;
using app::ScreenlessReport;

constexpr const char* header =
    "type\tpath\tfiles\tbytes\tfiles_below\tbytes_below\tdisk\tdisk_below\treadable\tmodified";

// Two times on either side of Berlin's summer time, and what each reads as there.
const std::time_t summer = utc_time(2023, 5, 25, 13, 54, 7);
const std::time_t winter = utc_time(2024, 1, 10, 8, 30, 0);
constexpr const char* summer_text = "2023-05-25T15:54:07+02:00";
constexpr const char* winter_text = "2024-01-10T09:30:00+01:00";

using Record = std::vector<std::string>;

// The export's lines split at their tabs; each line must end in `line_end`.
std::vector<Record> records_of(const std::string& text, const std::string& line_end) {
    std::vector<Record> records;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find(line_end, at);
        EXPECT_NE(end, std::string::npos) << "a last line without its end";
        if (end == std::string::npos) break;
        Record fields;
        std::istringstream line(text.substr(at, end - at));
        for (std::string field; std::getline(line, field, '\t');) fields.push_back(field);
        if (text[end - 1] == '\t') fields.emplace_back();
        records.push_back(fields);
        at = end + line_end.size();
    }
    return records;
}

std::string joined(const Record& record) {
    std::string line;
    for (const std::string& field : record) line += (line.empty() ? "" : "\t") + field;
    return line;
}

// A folder's own files and those below it, by the count.
FolderCount below(const TreeCount& count, const std::string& folder) {
    FolderCount sum;
    for (const auto& [path, c] : count) {
        if (path.compare(0, folder.size(), folder) != 0) continue;
        sum.files += c.files;
        sum.bytes += c.bytes;
    }
    return sum;
}

int64_t disk_below(const DiskCount& disk, const std::string& folder) {
    int64_t sum = 0;
    for (const auto& [path, bytes] : disk)
        if (path.compare(0, folder.size(), folder) == 0) sum += bytes;
    return sum;
}

// The records an export must hold, each as its fields.
struct Expected {
    std::map<std::string, Record> folders;  // by the folder's path as the count names it
    std::map<std::string, Record> files;    // by the file's host path
};

// The export checked against `expected`: the header first, every folder once, each file's record
// among those after its own folder's and before the next folder's.
void expect_records(const std::vector<Record>& records, const Expected& expected, bool details,
                    const std::map<std::string, std::string>& host_of) {
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(joined(records[0]), header);
    std::map<std::string, Record> folders, files;
    std::string folder;
    for (std::size_t i = 1; i < records.size(); ++i) {
        const Record& r = records[i];
        ASSERT_EQ(r.size(), 10u) << joined(r);
        const auto host = host_of.find(r[1]);
        ASSERT_NE(host, host_of.end()) << "no such path in the tree: " << r[1];
        if (r[0] == "dir") {
            folder = host->second;
            EXPECT_TRUE(folders.emplace(folder, r).second) << "twice: " << r[1];
        } else {
            EXPECT_EQ(r[0], "file");
            EXPECT_EQ(host->second.compare(0, folder.size(), folder), 0) << r[1] << " after " << folder;
            EXPECT_EQ(host->second.find('/', folder.size()), std::string::npos) << r[1] << " after " << folder;
            files.emplace(host->second, r);
        }
    }
    EXPECT_EQ(folders, expected.folders);
    EXPECT_EQ(files, (details ? expected.files : std::map<std::string, Record>{}));
}

// A Linux-mode tree of odd names: a blank, a tab, a newline, a backslash, invalid UTF-8, an empty
// folder and one that cannot be read; two files dated in summer and in winter.
struct OddTree {
    explicit OddTree(const fs::path& root) {
        write_file(root / "plain.txt", "12345");
        write_file(root / "with blank/tab\there", std::string(5000, 't'));
        write_file(root / "new\nline/back\\slash", "bs");
        write_file(root / "bad\xff\xfe/x\n", "invalid");
        write_file(root / "deep/er/est/leaf", std::string(70000, 'l'));
        fs::create_directories(root / "empty");
        write_file(root / "shut/hidden", "never counted");
        fs::permissions(root / "shut", fs::perms::none);
        EXPECT_TRUE(set_file_time(root / "plain.txt", summer));
        EXPECT_TRUE(set_file_time(root / "with blank/tab\there", winter));
    }
};

std::string escaped_like_the_export(const std::string& host) {
    std::string text;
    for (const char c : host) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            text += "\\\\";
        } else if (byte < 0x20 || byte == 0x7f || byte >= 0x80) {
            static const char hex[] = "0123456789abcdef";
            text += std::string("\\x") + hex[byte >> 4] + hex[byte & 15];
        } else {
            text += c;
        }
    }
    return text;
}

// "2023-05-25T15:54:07+02:00" from localtime_r and strftime, for a file of no set time.
std::string iso_local(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
    std::string iso = text;
    return iso.insert(iso.size() - 2, ":");
}

TEST_F(LinuxModeTest, EveryColumnOfAnOddTreeAsTheCountHasIt) {
    // Made before the rights are dropped, open for the user to write its exports beside.
    fs::permissions(fixture.path(), fs::perms(0777));
    const fs::path tree = fixture.path() / "tree";
    OddTree{tree};
    // Opened again after the rights are back (declared first, so it goes last), to be removed.
    struct Reopened {
        fs::path folder;
        ~Reopened() {
            std::error_code ignored;
            fs::permissions(folder, fs::perms::owner_all, ignored);
        }
    } reopened{tree / "shut"};
    const WithoutRootRights user;
    if (!user.bits_apply()) GTEST_SKIP() << "permission bits do not stop this process";
    ZoneGuard zone;
    zone.use("Europe/Berlin");
    const std::string start = host_folder(tree);
    const TreeCount count = count_tree(start);
    const DiskCount disk = count_disk({start});
    ASSERT_TRUE(count.at(start + "shut/").unreadable);

    Expected expected;
    std::map<std::string, std::string> host_of;
    for (const auto& [path, own] : count) {
        const FolderCount sum = below(count, path);
        expected.folders[path] = {"dir",
                                  escaped_like_the_export(path),
                                  std::to_string(own.files),
                                  std::to_string(own.bytes),
                                  std::to_string(sum.files),
                                  std::to_string(sum.bytes),
                                  std::to_string(disk.at(path)),
                                  std::to_string(disk_below(disk, path)),
                                  own.unreadable ? "0" : "1",
                                  ""};
        host_of[escaped_like_the_export(path)] = path;
    }
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::canonical(tree), fs::directory_options::skip_permission_denied)) {
        if (entry.is_directory()) continue;
        const std::string path = entry.path().string();
        struct stat st {};
        ASSERT_EQ(lstat(path.c_str(), &st), 0);
        expected.files[path] = {"file", escaped_like_the_export(path), "", std::to_string(st.st_size), "", "",
                                std::to_string(static_cast<int64_t>(st.st_blocks) * 512), "", "",
                                iso_local(st.st_mtime)};
        host_of[escaped_like_the_export(path)] = path;
    }
    EXPECT_EQ(expected.files.at(start + "plain.txt")[9], summer_text);
    EXPECT_EQ(expected.files.at(start + "with blank/tab\there")[9], winter_text);

    for (const bool details : {false, true}) {
        SCOPED_TRACE(details ? "with details" : "without details");
        const fs::path out = fixture.path() / (details ? "details.tsv" : "plain.tsv");
        pf::DosFilePtr file(pf::lfn_open(out.c_str(), "wb"));
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(app::report_without_screen(host.state.scan, start.c_str(), file.get(), details, scan::Figures::sizes,
                                             report::ReportFormat::tsv),
                  ScreenlessReport::written);
        file.reset();
        host.state.scan.free_rows();
        expect_records(records_of(read_host_file(out), "\n"), expected, details, host_of);
    }
}

TEST(TsvExport, DosModeHasDosPathsAndNoDiskFigures) {
    HeadlessHost host;
    FixtureDir fixture;
    ZoneGuard zone;
    zone.use("Europe/Berlin");
    const fs::path tree = fixture.path() / "WORK";
    write_file(tree / "README.TXT", "12345");
    write_file(tree / "SRC/MAIN.C", std::string(3000, 'c'));
    write_file(tree / "SRC/MAKEFILE", "all:");
    write_file(tree / "SRC/LIB/UTIL.H", "u");
    fs::create_directories(tree / "EMPTY");
    // DOS keeps seconds in twos.
    ASSERT_TRUE(set_file_time(tree / "README.TXT", summer));
    ASSERT_TRUE(set_file_time(tree / "SRC/MAIN.C", winter));
    host.mount('C', fixture.path());
    const std::string start = host_folder(tree);
    const TreeCount count = count_tree(start);

    // A host path below the fixture as DOS names it.
    const auto dos_path = [&](const std::string& host_path) {
        std::string path = "C:\\" + host_path.substr(host_folder(fixture.path()).size());
        for (char& c : path)
            if (c == '/') c = '\\';
        return path;
    };
    Expected expected;
    std::map<std::string, std::string> host_of;
    for (const auto& [path, own] : count) {
        const FolderCount sum = below(count, path);
        expected.folders[path] = {"dir", dos_path(path), std::to_string(own.files), std::to_string(own.bytes),
                                  std::to_string(sum.files), std::to_string(sum.bytes), "", "", "1", ""};
        host_of[dos_path(path)] = path;
    }
    const std::map<std::string, std::string> times{{"README.TXT", "2023-05-25T15:54:06+02:00"},
                                                   {"MAIN.C", winter_text}};
    for (const auto& entry : fs::recursive_directory_iterator(tree)) {
        if (entry.is_directory()) continue;
        const std::string path = fs::canonical(entry.path()).string();
        const auto dated = times.find(entry.path().filename().string());
        std::string modified;
        if (dated != times.end()) {
            modified = dated->second;
        } else {
            // Rounded down to DOS's two seconds, as DOS keeps them.
            struct stat st {};
            ASSERT_EQ(lstat(path.c_str(), &st), 0);
            modified = iso_local(st.st_mtime - st.st_mtime % 2);
        }
        expected.files[path] = {"file", dos_path(path), "", std::to_string(entry.file_size()), "", "", "", "", "",
                                modified};
        host_of[dos_path(path)] = path;
    }

    for (const bool details : {false, true}) {
        SCOPED_TRACE(details ? "with details" : "without details");
        const char* out = details ? "C:\\DETAILS.TSV" : "C:\\PLAIN.TSV";
        pf::DosFilePtr file(pf::dos_open(out, "wt"));
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(app::report_without_screen(host.state.scan, "C:\\WORK", file.get(), details, scan::Figures::sizes,
                                             report::ReportFormat::tsv),
                  ScreenlessReport::written);
        file.reset();
        host.state.scan.free_rows();
        // DOS mode's text files end their lines in CR LF, as its report does.
        expect_records(records_of(read_host_file(fixture.path() / (details ? "DETAILS.TSV" : "PLAIN.TSV")), "\r\n"),
                       expected, details, host_of);
    }
}

TEST(TsvExport, AFullDiskOrNoRoomForTheFileTableIsSaid) {
    const struct {
        const char* what;
        std::optional<std::uint64_t> quota;
        bool short_heap;
        ScreenlessReport expected;
    } cases[] = {
        {"the disk fills in the header", 20, false, ScreenlessReport::out_of_disk},
        {"the disk fills in a file's record", 170, false, ScreenlessReport::out_of_disk},
        {"no room for the file table", std::nullopt, true, ScreenlessReport::out_of_memory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessHost host;
        FixtureDir fixture;
        write_file(fixture.path() / "WORK/A/NOTES.TXT", "n");
        write_file(fixture.path() / "WORK/A/PLAN.TXT", "p");
        host.mount('C', fixture.path());
        pf::DosFilePtr file(pf::dos_open("C:\\OUT.TSV", "wt"));
        ASSERT_NE(file, nullptr);
        host.set_disk_quota(c.quota);
        if (c.short_heap) host.leave_heap_free(2 * scan::dir_table_slots * sizeof(scan::DirEntry*));
        EXPECT_EQ(app::report_without_screen(host.state.scan, "C:\\WORK", file.get(), true, scan::Figures::sizes,
                                             report::ReportFormat::tsv),
                  c.expected);
        host.set_heap_budget(std::nullopt);
        host.set_disk_quota(std::nullopt);
        host.state.scan.free_rows();
    }
}

}  // namespace
}  // namespace vantro::test_support
