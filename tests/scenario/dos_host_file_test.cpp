// A DOS text writer over a host file the host opened itself: CR LF line ends, no disk quota,
// and the cause of a failure kept for whoever reports it.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "platform/dos/dos_control.h"
#include "platform/platform.h"
#include "tests/support/headless_host.h"

namespace vantro::platform {
namespace {

using test_support::FixtureDir;
using test_support::HeadlessHost;
using test_support::read_host_file;

TEST(DosHostFile, WritesCrLfOutsideTheQuota) {
    HeadlessHost host;
    FixtureDir fixture;
    host.set_disk_quota(3);
    const auto path = fixture / "out.txt";
    DosFile* file = dos_write_host_fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(dos_printf(file, "%s\n%d\n", "first line", 2), 13);
    EXPECT_EQ(dos_close(file), 0);
    EXPECT_EQ(read_host_file(path), "first line\r\n2\r\n");
    EXPECT_EQ(dos_write_host_fd(-1), nullptr);
}

// A full disk and a reader that went away, met at a write (more than the buffer holds) or only
// at the close; errno tells them apart afterwards.
TEST(DosHostFile, AFailureKeepsItsCauseForTheWriteAndTheClose) {
    HeadlessHost host;
    const struct sigaction ignore_pipe = [] {
        struct sigaction a {};
        a.sa_handler = SIG_IGN;
        return a;
    }();
    struct sigaction previous {};
    ::sigaction(SIGPIPE, &ignore_pipe, &previous);

    const std::string big(20000, 'x');
    for (const bool at_a_write : {true, false}) {
        SCOPED_TRACE(at_a_write ? "at a write" : "at the close");
        int pipe_ends[2];
        ASSERT_EQ(::pipe2(pipe_ends, O_CLOEXEC), 0);
        ::close(pipe_ends[0]);
        const struct {
            int fd;
            int error;
        } targets[] = {{::open("/dev/full", O_WRONLY | O_CLOEXEC), ENOSPC}, {pipe_ends[1], EPIPE}};
        for (const auto& target : targets) {
            DosFile* file = dos_write_host_fd(target.fd);
            ASSERT_NE(file, nullptr);
            if (at_a_write) {
                errno = 0;
                EXPECT_EQ(dos_printf(file, "%s", big.c_str()), -1);
                EXPECT_EQ(errno, target.error);
                errno = 0;
                EXPECT_EQ(dos_printf(file, "more\n"), -1);  // every later write fails the same way
                EXPECT_EQ(errno, target.error);
            } else {
                EXPECT_EQ(dos_printf(file, "short\n"), 6);
            }
            errno = 0;
            EXPECT_EQ(dos_close(file), -1);
            EXPECT_EQ(errno, target.error);
        }
    }
    ::sigaction(SIGPIPE, &previous, nullptr);
}

}  // namespace
}  // namespace vantro::platform
