// DOS files on a mounted fixture folder: reading with C-stdio semantics, what may be opened at
// all, and text-mode writing with its failures.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "platform/dos/dos_control.h"
#include "platform/platform.h"
#include "tests/support/headless_host.h"

namespace vantro::platform {
namespace {

using test_support::FixtureDir;
using test_support::HeadlessHost;
using test_support::read_host_file;
namespace fs = std::filesystem;

// Runs the DOS file calls against real files: tests mount a host folder as C:, open files by DOS
// path, and check both what the calls return and what the host folder then holds. Reading keeps
// stdio's rules for position and end of file. Written text may wait in a buffer, so a host error
// can surface in a later call or only in dos_close. Tests that check the result of dos_close
// therefore hold a plain pointer and close it themselves before comparing the host file; the
// others leave closing to DosFilePtr.
class DosFiles : public ::testing::Test {
protected:
    HeadlessHost host;
    FixtureDir fixture;
};

TEST_F(DosFiles, ReadsBytesAndLinesAsStdioDoes) {
    fixture.file("text.txt", "abcdef\nxy");
    host.mount('C', fixture.path());
    DosFilePtr file(dos_open("C:\\TEXT.TXT", "rb"));
    ASSERT_NE(file, nullptr);
    char line[8];
    // A size of 4 leaves room for three characters and the terminator, so the line is split and
    // the next call goes on at "def".
    ASSERT_NE(dos_gets(line, 4, file.get()), nullptr);
    EXPECT_STREQ(line, "abc");
    ASSERT_NE(dos_gets(line, sizeof line, file.get()), nullptr);
    EXPECT_STREQ(line, "def\n");
    EXPECT_EQ(dos_tell(file.get()), 7);
    ASSERT_NE(dos_gets(line, sizeof line, file.get()), nullptr);
    EXPECT_STREQ(line, "xy");
    EXPECT_TRUE(dos_eof(file.get()));  // that read ran into the end
    // At the end with nothing read, the result is null; the "xy" before it was still returned
    // because it had bytes to give.
    EXPECT_EQ(dos_gets(line, sizeof line, file.get()), nullptr);

    // Offset 8 is the last of the 9 bytes. Seeking also clears the end mark that the reads above
    // had set.
    ASSERT_EQ(dos_seek(file.get(), 8), 0);
    EXPECT_FALSE(dos_eof(file.get()));
    EXPECT_EQ(dos_getc(file.get()), 'y');
    EXPECT_FALSE(dos_eof(file.get()));  // the last byte was read, the end not yet met
    EXPECT_EQ(dos_getc(file.get()), -1);
    EXPECT_TRUE(dos_eof(file.get()));
    EXPECT_EQ(dos_seek(file.get(), -1), -1);
}

TEST_F(DosFiles, OffsetsStayExactAcrossTheReadBuffer) {
    std::string content;
    // 251 is prime, so the pattern does not line up with blocks of a power of two. A position
    // wrong by 16,384 bytes, for example, would give a value 69 steps away in the cycle.
    for (int i = 0; i < 100'000; ++i) content.push_back(static_cast<char>(i % 251));
    fixture.file("big.bin", content);
    host.mount('C', fixture.path());
    DosFilePtr file(dos_open("C:\\BIG.BIN", "rb"));
    ASSERT_NE(file, nullptr);
    int count = 0;
    bool same = true;
    // The count rises only after a byte was returned, so it ends as the number of bytes read.
    // Values run up to 250 and must come back as non-negative numbers, or the loop would end
    // early.
    for (int c; (c = dos_getc(file.get())) >= 0; ++count)
        same = same && c == static_cast<unsigned char>(content[static_cast<std::size_t>(count)]);
    EXPECT_TRUE(same);
    EXPECT_EQ(count, 100'000);
    EXPECT_EQ(dos_tell(file.get()), 100'000);
    // The offsets jump backwards and forwards, and 99,999 is the last byte, after which the
    // position equals the file's length.
    for (int32_t at : {70'000, 3, 99'999, 16'384}) {
        ASSERT_EQ(dos_seek(file.get(), at), 0);
        EXPECT_EQ(dos_getc(file.get()), static_cast<unsigned char>(content[static_cast<std::size_t>(at)]));
        EXPECT_EQ(dos_tell(file.get()), at + 1);
    }
}

TEST_F(DosFiles, OnlyRegularFilesOpenAndNothingBlocks) {
    fixture.file("real.txt", "ok");
    fixture.dir("folder");
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a plain
    // open would hang the test.
    ASSERT_EQ(mkfifo((fixture / "fifo").c_str(), 0644), 0);
    fs::create_symlink(fixture / "real.txt", fixture / "link.txt");
    fs::create_symlink(fixture / "fifo", fixture / "fifolink");
    fs::create_symlink("/dev/zero", fixture / "devlink");
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socket_path = (fixture / "sock").string();
    // The structure is zeroed and the copy leaves out its last byte, so the path stays terminated
    // even if it is cut.
    socket_path.copy(address.sun_path, sizeof address.sun_path - 1);
    // Binding is what creates the socket's entry in the folder.
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    host.mount('C', fixture.path());

    DosFilePtr link(dos_open("C:\\LINK.TXT", "rt"));
    ASSERT_NE(link, nullptr);  // a link to a regular file reads as that file
    EXPECT_EQ(dos_getc(link.get()), 'o');
    for (const char* path : {"C:\\FOLDER", "C:\\FIFO", "C:\\SOCK", "C:\\FIFOLINK", "C:\\DEVLINK", "C:\\*.TXT",
                             "C:\\", "C:\\FOLDER\\..\\NOPE\\REAL.TXT"}) {
        for (const char* mode : {"rt", "rb", "wt"}) {
            DosFilePtr file(dos_open(path, mode));
            EXPECT_EQ(file, nullptr) << path << " " << mode;
        }
    }
    // Only the reading modes are tried, since "wt" would create the file.
    for (const char* mode : {"rt", "rb"}) EXPECT_EQ(DosFilePtr(dos_open("C:\\MISSING", mode)), nullptr);
    EXPECT_EQ(DosFilePtr(dos_open("C:\\REAL.TXT", "r+")), nullptr);
    close(s);
}

TEST_F(DosFiles, WritingTurnsLineFeedsIntoCrLf) {
    host.mount('C', fixture.path());
    DosFile* file = dos_open("C:\\report.lst", "wt");
    ASSERT_NE(file, nullptr);
    // The result counts characters as formatted: "Dirs: 12" is 8 and the two line feeds make 10,
    // although 12 bytes reach the file.
    EXPECT_EQ(dos_printf(file, "%s %d\n\n", "Dirs:", 12), 10);
    EXPECT_EQ(dos_printf(file, "end"), 3);
    EXPECT_EQ(dos_close(file), 0);
    // A new file takes its DOS name, upper case, as its host name.
    EXPECT_EQ(read_host_file(fixture / "REPORT.LST"), "Dirs: 12\r\n\r\nend");
    EXPECT_FALSE(fs::exists(fixture / "report.lst"));
}

TEST_F(DosFiles, WritingEmptiesTheEntryItsDosNameFinds) {
    fixture.file("notes.txt", "old content");
    fixture.file("long name.txt", "old content");
    host.mount('C', fixture.path());
    // The second path is the alias of "long name.txt". Both files must keep their host names and
    // lose all of their old 11 bytes, not just the first three.
    for (const char* path : {"C:\\NOTES.TXT", "C:\\LONGNA~1.TXT"}) {
        DosFile* file = dos_open(path, "wt");
        ASSERT_NE(file, nullptr) << path;
        EXPECT_EQ(dos_printf(file, "new"), 3);
        EXPECT_EQ(dos_close(file), 0);
    }
    EXPECT_EQ(read_host_file(fixture / "notes.txt"), "new");
    EXPECT_EQ(read_host_file(fixture / "long name.txt"), "new");
    EXPECT_FALSE(fs::exists(fixture / "NOTES.TXT"));
}

TEST_F(DosFiles, WritingRefusesWhatItMustNotTouch) {
    FixtureDir elsewhere;
    // The target lies outside the mounted folder, so a write through the link would change a file
    // the drive does not hold.
    const auto target = elsewhere.file("precious", "keep");
    fs::create_symlink(target, fixture / "LINK.LST");
    const auto locked = fixture.file("LOCKED.LST", "keep");
    fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const auto profile = fixture.file(".profile", "keep");
    host.mount('C', fixture.path());

    // Read-only refuses even root, who could write it, and hidden files are refused as DOS does;
    // a link is never written through; a name DOS could not hold is not created.
    for (const char* path : {"C:\\LOCKED.LST", "C:\\PROFIL~1", "C:\\LINK.LST", "C:\\long name.lst",
                             "C:\\TOOLONGNAME.LST", "C:\\A+B.LST", "C:\\A.LIST", "C:\\NODIR\\X.LST"}) {
        // NODIR does not exist, and opening a file for writing does not create the folders above
        // it.
        DosFilePtr file(dos_open(path, "wt"));
        EXPECT_EQ(file, nullptr) << path;
    }
    EXPECT_EQ(read_host_file(locked), "keep");
    EXPECT_EQ(read_host_file(target), "keep");
    EXPECT_EQ(read_host_file(profile), "keep");
    // The link, the locked file and the profile are the only entries, so no refused open left a
    // new file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(fixture.path()), fs::directory_iterator()), 3);
}

TEST_F(DosFiles, TheDiskQuotaFailsTheWriteThatPassesIt) {
    host.mount('C', fixture.path());
    host.set_disk_quota(12);
    DosFile* file = dos_open("C:\\OUT.LST", "wt");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(dos_printf(file, "12345678\n"), 9);  // 10 bytes with the CR
    // Ten of the 12 bytes are used, so two remain. The part that fits is written, but the call
    // still fails, and so do the later write and the close.
    EXPECT_EQ(dos_printf(file, "abcd"), -1);       // only "ab" fits
    EXPECT_EQ(dos_printf(file, "x"), -1);
    EXPECT_EQ(dos_close(file), -1);
    EXPECT_EQ(read_host_file(fixture / "OUT.LST"), "12345678\r\nab");
}

TEST_F(DosFiles, AFailedHostWriteIsReportedAndRemembered) {
    host.mount('C', fixture.path());
    DosFile* file = dos_open("C:\\OUT.LST", "wt");
    ASSERT_NE(file, nullptr);
    // A file-size limit makes the host's write fail as a full disk would.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit{};
    getrlimit(RLIMIT_FSIZE, &old_limit);
    rlimit small = old_limit;
    // Only the soft limit is lowered, so the old value can be put back without privileges.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int first_failure = -1;
    // The lines come to over 100,000 bytes, far past the limit of 1,000. Which call fails first
    // depends on buffering, so the test asks only that one does.
    for (int i = 0; i < 10'000 && first_failure < 0; ++i) {
        if (dos_printf(file, "line %d\n", i) == -1) first_failure = i;
    }
    const int later = dos_printf(file, "more\n");
    const int closed = dos_close(file);
    // The limit covers the whole process, so it is restored before the checks, whose messages may
    // themselves go to a file.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_GE(first_failure, 0);
    EXPECT_EQ(later, -1);
    EXPECT_EQ(closed, -1);
}

TEST_F(DosFiles, ClosingFlushesAndReportsAFailedFlush) {
    host.mount('C', fixture.path());
    DosFile* file = dos_open("C:\\OUT.LST", "wt");
    ASSERT_NE(file, nullptr);
    // This succeeds before the limit is set. The test needs some of the 3,000 bytes to be still
    // buffered, so that dos_close has to write them.
    EXPECT_EQ(dos_printf(file, "%s", std::string(3000, 'x').c_str()), 3000);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit{};
    getrlimit(RLIMIT_FSIZE, &old_limit);
    rlimit small = old_limit;
    // With a limit of zero the host accepts no further byte, so the flush inside dos_close fails
    // and its result is the only sign of the loss.
    small.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int closed = dos_close(file);
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(closed, -1);
}

}  // namespace
}  // namespace vantro::platform
