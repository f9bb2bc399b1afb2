// A DOS file over an open host file: what dos_open, lfn_open and a host's own writer share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <fcntl.h>
#include <sys/types.h>

#include "platform/dos/dos_host_fd.h"
#include "platform/platform.h"

namespace vantro::platform {

struct DosFile {
    HostFd fd;
    bool writing = false;
    bool crlf = true;  // writing: each "\n" goes out as CR LF (DOS's text mode)
    std::array<char, 16384> buffer{};
    std::size_t pos = 0;    // reading: next byte; writing: bytes waiting
    std::size_t end = 0;    // reading: bytes in the buffer
    int64_t buffer_at = 0;  // file offset of buffer[0]
    bool at_eof = false;
    bool failed = false;  // a write failed: every later write fails too
    int error = 0;        // errno of the first failure, given again with every later -1
    bool under_quota = true;
};

// The entry `name` of the folder open as `folder_fd`, whose own type (a link is a link) is `type`,
// opened for reading when it is a regular file or a link to one. Invalid otherwise.
HostFd dos_open_regular(int folder_fd, const char* name, mode_t type);

// The flags every file opened for writing takes: never through a link, never a terminal, and not
// held up by whatever took the name meanwhile (a FIFO).
constexpr int dos_write_flags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
// The regular file `name` of the folder open as `folder_fd`, emptied and open for writing, when it
// is still the file `inode` and its owner may write it. Invalid otherwise.
HostFd dos_open_emptied(int folder_fd, const char* name, ino_t inode);

// A new file over `fd`, which it owns from here: for reading, or for writing (each "\n" as CR LF
// when `crlf`) under the disk quota. Null when `fd` is not valid.
DosFile* dos_file_over(HostFd fd, bool writing, bool crlf);

}  // namespace vantro::platform
