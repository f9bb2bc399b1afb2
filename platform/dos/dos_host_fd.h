// The sole owner of one host file descriptor, closed when the owner goes.
#pragma once

#include <unistd.h>

namespace vantro::platform {

// Empty means -1: a move takes the number out and leaves the source at -1, so the source's
// destructor then closes nothing.
class HostFd {
public:
    HostFd() = default;
    explicit HostFd(int fd) : fd_(fd) {}
    ~HostFd() { reset(); }
    HostFd(HostFd&& other) noexcept : fd_(other.release()) {}
    HostFd& operator=(HostFd&& other) noexcept {
        // Without this test a self-move would close the descriptor and then take back the -1 that
        // reset() left.
        if (this != &other) {
            reset();
            fd_ = other.release();
        }
        return *this;
    }
    HostFd(const HostFd&) = delete;
    HostFd& operator=(const HostFd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

}  // namespace vantro::platform
