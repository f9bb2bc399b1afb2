// What the fault scenarios share beside the key scripts of app_steps.h: a check of the frame,
// quick generators for big fixture trees, a socket file, a small tmpfs that fills up for real, and
// a way to lose root's right to read every folder.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/scenario/app_steps.h"
#include "tests/support/headless_host.h"

namespace vantro::test_support {

// Both sides of the frame stand on every row from 2 to 24: nothing drawn ran past its window.
inline void expect_frame_sides(const HeadlessHost& host, const char* where) {
    for (int row = 2; row <= 24; ++row) {
        EXPECT_EQ(host.text_at(80, row, 1), "\xB3") << where << ", row " << row;
        EXPECT_EQ(host.text_at(1, row, 1), "\xB3") << where << ", row " << row;
    }
}

// `count` files named F00000 ... in `folder`, each of `size` bytes (sparse), made with plain
// system calls so that tens of thousands take well under a second.
inline void make_files(const std::filesystem::path& folder, int count, off_t size = 0) {
    std::filesystem::create_directories(folder);
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir, 0) << folder;
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%05d", i);
        const int fd = openat(dir, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        EXPECT_GE(fd, 0) << name;
        if (fd < 0) break;
        if (size > 0) {
            EXPECT_EQ(ftruncate(fd, size), 0);
        }
        close(fd);
    }
    close(dir);
}

// `count` empty folders named D0001 ... in `folder`.
inline void make_dirs(const std::filesystem::path& folder, int count) {
    std::filesystem::create_directories(folder);
    for (int i = 1; i <= count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "D%04d", i);
        ASSERT_EQ(mkdir((folder / name).c_str(), 0755), 0) << name;
    }
}

// A socket file that stays behind after its socket is closed, as a server's does.
inline void make_socket(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.native().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path.c_str());
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(fd);
}

// One entry of each kind a search tells apart, in the fixture's folder: "plain" (5 bytes),
// "locked" (its owner may not write it, 1 byte), ".dot" (empty), "folder", "dirlink" (a link to
// the folder), "fifo", and "sparse" of `sparse_bytes`.
inline void make_every_kind(const FixtureDir& fixture, off_t sparse_bytes) {
    fixture.file("plain", "12345");
    std::filesystem::permissions(fixture.file("locked", "1"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    fixture.file(".dot", "");
    fixture.dir("folder");
    std::filesystem::create_directory_symlink(fixture / "folder", fixture / "dirlink");
    ASSERT_EQ(mkfifo((fixture / "fifo").c_str(), 0644), 0);
    const int fd = open((fixture / "sparse").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(ftruncate(fd, sparse_bytes), 0);
    close(fd);
}

// The folders below `root` (the root itself aside) that this process holds open.
inline std::vector<std::string> folders_held_below(const std::filesystem::path& root) {
    const std::string below = std::filesystem::canonical(root).string() + "/";
    std::vector<std::string> held;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const std::filesystem::path target = std::filesystem::read_symlink(fd.path(), ec);
        if (!ec && target.string().starts_with(below) && std::filesystem::is_directory(target, ec))
            held.push_back(target.string());
    }
    return held;
}

// A tmpfs of `bytes` mounted on a fresh folder (or on the folder `on`) for the life of the object,
// unmounted however the test ends. Mounting needs root; mounted() says whether it worked.
class TmpfsMount {
public:
    explicit TmpfsMount(std::size_t bytes, std::filesystem::path on = {})
        : path_(on.empty() ? own_folder_.path() : std::move(on)) {
        if (geteuid() != 0) return;
        own_mount_namespace();
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    }
    ~TmpfsMount() {
        // Lazily, so that a folder still held open by the DOS layer cannot keep it mounted.
        if (mounted_) umount2(path_.c_str(), MNT_DETACH);
    }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool mounted() const { return mounted_; }
    const std::filesystem::path& path() const { return path_; }
    // Unmounts it now, as `umount` does (MNT_DETACH: as `umount -l`); false with errno set when
    // the kernel refuses.
    bool unmount(int flags = 0) {
        if (!mounted_ || umount2(path_.c_str(), flags) != 0) return false;
        mounted_ = false;
        return true;
    }

    // Mounts made from here on are this process's alone, so that even a test that crashes
    // leaves none behind. Where that is not allowed, they are simply made where we stand. A test
    // whose DOS layer must see its mounts comes here before the layer's first path, as the layer
    // then watches the mount table of the namespace it is in.
    static void own_mount_namespace() {
        if (geteuid() != 0) return;
        static const bool done = unshare(CLONE_NEWNS) == 0 &&
                                 mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        (void)done;
    }

private:
    FixtureDir own_folder_;
    std::filesystem::path path_;
    bool mounted_ = false;
};

// A folder for a tree of many thousand entries: a tmpfs where one can be mounted, since making
// and removing that many files on a disk takes seconds; a plain fixture folder otherwise.
class BigTreeDir {
public:
    const std::filesystem::path& path() const { return fast_.mounted() ? fast_.path() : slow_.path(); }
    std::filesystem::path operator/(const std::string& relative) const { return path() / relative; }

private:
    TmpfsMount fast_{64 << 20};
    FixtureDir slow_;
};

// Runs as an ordinary user for the life of the object when the tests run as root, so that the
// permission bits of a fixture folder stop the program as they would stop a user. Without root
// the bits already do.
class WithoutRootRights {
public:
    static constexpr uid_t user_id = 65534;  // nobody

    WithoutRootRights() {
        if (geteuid() == 0) dropped_ = seteuid(user_id) == 0;
    }
    ~WithoutRootRights() {
        if (dropped_) {
            EXPECT_EQ(seteuid(0), 0);
        }
    }
    WithoutRootRights(const WithoutRootRights&) = delete;
    WithoutRootRights& operator=(const WithoutRootRights&) = delete;

    // Whether permission bits now stop this process.
    bool bits_apply() const { return geteuid() != 0; }

private:
    bool dropped_ = false;
};

}  // namespace vantro::test_support
