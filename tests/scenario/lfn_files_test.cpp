// The long-name open: regular files (and links to them) read, files created or emptied and
// written byte for byte, and everything a report must not touch refused without blocking.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/dos/dos_control.h"
#include "platform/platform.h"
#include "tests/scenario/faults_support.h"
#include "tests/scenario/lfn_support.h"
#include "tests/support/headless_host.h"

namespace vantro::platform {
namespace {

using test_support::FixtureDir;
using test_support::HeadlessHost;
using test_support::read_host_file;
namespace fs = std::filesystem;

std::string read_all(DosFile* file) {
    std::string bytes;
    for (int c = dos_getc(file); c >= 0; c = dos_getc(file)) bytes.push_back(static_cast<char>(c));
    return bytes;
}

using LfnFiles = test_support::LinuxModeTest;

TEST_F(LfnFiles, RegularFilesAndLinksToThemReadAndNothingElseOpens) {
    fixture.file("Caf\xC3\xA9 Notes.txt", "line\r\nnext\n");
    fixture.file("real/inside.txt", "in");
    fixture.dir("folder");
    ASSERT_EQ(mkfifo((fixture / "fifo").c_str(), 0644), 0);
    fs::create_symlink(fixture / "Caf\xC3\xA9 Notes.txt", fixture / "link.txt");
    fs::create_symlink(fixture / "fifo", fixture / "fifolink");
    fs::create_symlink("/dev/zero", fixture / "devlink");
    fs::create_directory_symlink(fixture / "real", fixture / "reallink");
    test_support::make_socket(fixture / "sock");

    // Bytes as they are, case kept; a link to a regular file reads as that file; a folder on the
    // way is reached as cd reaches it, and a relative path from the current directory.
    for (const std::string& path : {root + "Caf\xC3\xA9 Notes.txt", root + "link.txt", std::string("link.txt"),
                                   root + "real/../Caf\xC3\xA9 Notes.txt"}) {
        DosFilePtr file(lfn_open(path.c_str(), "rb"));
        ASSERT_NE(file, nullptr) << path;
        EXPECT_EQ(read_all(file.get()), "line\r\nnext\n") << path;
    }
    DosFilePtr through(lfn_open((root + "reallink/inside.txt").c_str(), "rb"));
    ASSERT_NE(through, nullptr);
    EXPECT_EQ(read_all(through.get()), "in");
    for (const std::string name : {"folder", "fifo", "sock", "fifolink", "devlink", "*.txt", "", "missing",
                                   "caf\xC3\xA9 notes.txt", "folder/..", "real/"}) {
        for (const char* mode : {"rb", "wb"}) {
            if (std::string(mode) == "wb" && (name == "missing" || name == "caf\xC3\xA9 notes.txt" || name == "*.txt"))
                continue;  // new files, which writing creates
            DosFilePtr file(lfn_open((root + name).c_str(), mode));
            EXPECT_EQ(file, nullptr) << name << " " << mode;
        }
    }
    EXPECT_EQ(DosFilePtr(lfn_open((root + "link.txt").c_str(), "rt")), nullptr);
    EXPECT_EQ(DosFilePtr(lfn_open((root + "link.txt").c_str(), "wt")), nullptr);
}

TEST_F(LfnFiles, WritingCreatesOrEmptiesAFileAndWritesItsBytesAsGiven) {
    fixture.file("Old Report.txt", "old content that is longer");
    const std::string name = root + "R\xC3\xA9sum\xC3\xA9 \x01.LST";
    for (const std::string& path : {name, root + "Old Report.txt"}) {
        DosFile* file = lfn_open(path.c_str(), "wb");
        ASSERT_NE(file, nullptr) << path;
        EXPECT_EQ(dos_printf(file, "%s %d\n\n", "Dirs:", 12), 10);
        EXPECT_EQ(dos_close(file), 0);
    }
    // Line feeds as they are, and the new name exactly as given.
    EXPECT_EQ(read_host_file(fixture / "R\xC3\xA9sum\xC3\xA9 \x01.LST"), "Dirs: 12\n\n");
    EXPECT_EQ(read_host_file(fixture / "Old Report.txt"), "Dirs: 12\n\n");
    EXPECT_FALSE(fs::exists(fixture / "r\xC3\xA9sum\xC3\xA9 \x01.lst"));
}

TEST_F(LfnFiles, WritingRefusesWhatItMustNotTouch) {
    FixtureDir elsewhere;
    const auto target = elsewhere.file("precious", "keep");
    fs::create_symlink(target, fixture / "link.lst");
    fs::create_symlink(elsewhere / "new.lst", fixture / "dangling.lst");
    const auto locked = fixture.file("locked.lst", "keep");
    fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const auto profile = fixture.file(".profile", "keep");
    // Read-only refuses even root, who could write it; a dot-file is hidden and never emptied; a
    // link is never written through, not even to make the file it names.
    for (const char* name : {"locked.lst", ".profile", "link.lst", "dangling.lst", "nodir/x.lst"}) {
        DosFilePtr file(lfn_open((root + name).c_str(), "wb"));
        EXPECT_EQ(file, nullptr) << name;
    }
    EXPECT_EQ(read_host_file(locked), "keep");
    EXPECT_EQ(read_host_file(target), "keep");
    EXPECT_EQ(read_host_file(profile), "keep");
    EXPECT_FALSE(fs::exists(elsewhere / "new.lst"));
}

TEST_F(LfnFiles, TheDiskQuotaCountsLongNameFilesToo) {
    host.set_disk_quota(5);
    DosFile* file = lfn_open((root + "out.txt").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(dos_printf(file, "1234\n"), 5);
    EXPECT_EQ(dos_printf(file, "x"), -1);
    EXPECT_EQ(dos_close(file), -1);
    EXPECT_EQ(read_host_file(fixture / "out.txt"), "1234\n");
}

}  // namespace
}  // namespace vantro::platform
