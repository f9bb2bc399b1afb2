// DOS files over host files: reading through a buffer with C-stdio semantics, and text-mode
// writing through our own buffer (each "\n" as CR LF) under the disk quota. A file is opened
// only when it is a regular file, and never in a way that could block.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/dos_control.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_host_fd.h"
#include "platform/dos/dos_listing.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_path_cache.h"
#include "platform/dos/dos_state.h"
#include "platform/pc/host.h"
#include "platform/platform.h"

namespace vantro::platform {

namespace {

bool has_wildcard(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// The entry `last` of `folder` for reading: it must name a regular file, or a link to one.
HostFd open_for_reading(const DosFolder& folder, const std::string& last) {
    if (last.empty() || has_wildcard(last)) return {};
    const auto listing = dos_folder_names(folder, last);
    const DosEntry* entry = listing ? listing->find(last) : nullptr;
    return entry != nullptr ? dos_open_regular(folder.fd(), entry->host_name, entry->type) : HostFd();
}

// Creates the file `last` in `folder`, or empties the existing one. A link is never followed
// and a read-only or hidden file is refused whoever we run as, so a report cannot clobber
// anything else.
HostFd open_for_writing(const DosFolder& folder, const std::string& last) {
    if (!dos_name_is_valid(last)) return {};
    // Through the folder's place on the path, which then knows the folder has been read.
    const auto listing = dos_folder_search(folder);
    if (!listing) return {};
    const DosEntry* entry = listing->find(last);
    if (entry == nullptr) {
        return HostFd(openat(folder.fd(), dos_upper(last).c_str(), dos_write_flags | O_CREAT | O_EXCL, 0666));
    }
    // As DOS refuses to create over a read-only, hidden or system file: a dot-file such as a
    // shell's profile is never emptied by a report given its alias.
    constexpr uint8_t protected_bits = dos_attr::read_only | dos_attr::hidden | dos_attr::system;
    if (entry->type != S_IFREG || (entry->attrib & protected_bits) != 0) return {};
    return dos_open_emptied(folder.fd(), entry->host_name, entry->inode);
}

}  // namespace

HostFd dos_open_regular(int folder_fd, const char* name, mode_t type) {
    if (type != S_IFREG && type != S_IFLNK) return {};
    // A link is followed only to a regular file: opening a device can do things by itself.
    struct stat st {};
    if (type == S_IFLNK && (fstatat(folder_fd, name, &st, 0) != 0 || !S_ISREG(st.st_mode))) return {};
    // Non-blocking, so that whatever took the name meanwhile (a FIFO) cannot stop us; the type
    // is checked again on what was opened.
    HostFd fd(openat(folder_fd, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid() || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return fd;
}

HostFd dos_open_emptied(int folder_fd, const char* name, ino_t inode) {
    HostFd fd(openat(folder_fd, name, dos_write_flags));
    struct stat st {};
    if (!fd.valid() || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_ino != inode ||
        (st.st_mode & S_IWUSR) == 0 || ftruncate(fd.get(), 0) != 0)
        return {};
    return fd;
}

namespace {

void fail(DosFile& file, int error) {
    if (!file.failed) file.error = error;
    file.failed = true;
}

// False with errno set when the data could not all be written.
bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t done = write(fd, data, size);
        if (done < 0 && errno == EINTR) continue;
        if (done == 0) errno = EIO;
        if (done <= 0) return false;
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

bool flush(DosFile& file) {
    if (!file.writing || file.pos == 0) return !file.failed;
    if (!write_all(file.fd.get(), file.buffer.data(), file.pos)) fail(file, errno);
    file.buffer_at += static_cast<int64_t>(file.pos);
    file.pos = 0;
    host().file_buffer_moved();
    return !file.failed;
}

// `length` bytes (none of them a line feed that becomes CR LF) into the write buffer, as many
// as the quota lets in: the write that would pass it puts in what fits, then fails.
bool put_run(DosFile& file, const char* bytes, std::size_t length) {
    DiskQuota& q = dos_state().quota;
    while (length > 0) {
        std::size_t run = length;
        if (file.under_quota && q.limit) {
            if (q.used >= *q.limit) {
                fail(file, ENOSPC);
                return false;
            }
            run = std::min<std::size_t>(run, *q.limit - q.used);
        }
        if (file.pos == file.buffer.size() && !flush(file)) return false;
        run = std::min(run, file.buffer.size() - file.pos);
        std::memcpy(file.buffer.data() + file.pos, bytes, run);
        file.pos += run;
        if (file.under_quota) q.used += run;
        bytes += run;
        length -= run;
    }
    return true;
}

// The text into the write buffer, each "\n" as CR LF when the file wants it, run by run.
bool put_text(DosFile& file, const char* text, std::size_t length) {
    while (length > 0) {
        const void* feed = file.crlf ? std::memchr(text, '\n', length) : nullptr;
        const std::size_t run = feed != nullptr ? static_cast<std::size_t>(static_cast<const char*>(feed) - text) : length;
        if (!put_run(file, text, run)) return false;
        if (feed == nullptr) return true;
        if (!put_run(file, "\r\n", 2)) return false;
        text += run + 1;
        length -= run + 1;
    }
    return true;
}

bool refill(DosFile& file) {
    file.buffer_at += static_cast<int64_t>(file.end);
    file.pos = 0;
    file.end = 0;
    for (;;) {
        const ssize_t got = read(file.fd.get(), file.buffer.data(), file.buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            file.at_eof = true;
            return false;
        }
        file.end = static_cast<std::size_t>(got);
        host().file_buffer_moved();
        return true;
    }
}

}  // namespace

DosFile* dos_open(const char* path, const char* mode) {
    if (path == nullptr || mode == nullptr) return nullptr;
    const std::string_view how = mode;
    const bool writing = how == "wt";
    if (!writing && how != "rt" && how != "rb") return nullptr;
    DosFolder folder;
    std::string last;
    if (!dos_resolve_parent(path, folder, last)) return nullptr;
    return dos_file_over(writing ? open_for_writing(folder, last) : open_for_reading(folder, last), writing, true);
}

DosFile* dos_file_over(HostFd fd, bool writing, bool crlf) {
    if (!fd.valid()) return nullptr;
    auto* file = new DosFile;
    file->fd = std::move(fd);
    file->writing = writing;
    file->crlf = crlf;
    return file;
}

int dos_close(DosFile* file) {
    if (file == nullptr) return 0;
    flush(*file);
    if (close(file->fd.release()) != 0 && file->writing) fail(*file, errno);
    const bool failed = file->failed;
    const int error = file->error;
    delete file;
    if (!failed) return 0;
    errno = error;
    return -1;
}

int dos_getc(DosFile* file) {
    if (file == nullptr || file->writing) return -1;
    if (file->pos == file->end && !refill(*file)) return -1;
    return static_cast<unsigned char>(file->buffer[file->pos++]);
}

bool dos_eof(DosFile* file) { return file == nullptr || file->at_eof; }

int64_t dos_read(DosFile* file, char* buffer, std::size_t size) {
    if (file == nullptr || file->writing || buffer == nullptr) return -1;
    std::size_t stored = 0;
    while (stored < size) {
        // A read of a buffer's size or more skips the copy through the buffer, as stdio does:
        // the viewer's search reads large files in large blocks.
        if (file->pos == file->end && size - stored >= file->buffer.size()) {
            const ssize_t got = read(file->fd.get(), buffer + stored, size - stored);
            if (got < 0 && errno == EINTR) continue;
            file->buffer_at += static_cast<int64_t>(file->end);
            file->pos = file->end = 0;
            if (got <= 0) {
                file->at_eof = true;
                break;
            }
            file->buffer_at += got;
            stored += static_cast<std::size_t>(got);
            host().file_buffer_moved();
            continue;
        }
        if (file->pos == file->end && !refill(*file)) break;
        const std::size_t run = std::min(size - stored, file->end - file->pos);
        std::memcpy(buffer + stored, file->buffer.data() + file->pos, run);
        file->pos += run;
        stored += run;
    }
    return static_cast<int64_t>(stored);
}

char* dos_gets(char* buffer, int size, DosFile* file) {
    if (buffer == nullptr || size <= 0 || file == nullptr) return nullptr;
    int stored = 0;
    while (stored < size - 1) {
        const int c = dos_getc(file);
        if (c < 0) break;
        buffer[stored++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buffer[stored] = '\0';
    return stored == 0 && size > 1 ? nullptr : buffer;
}

int64_t dos_tell(DosFile* file) {
    if (file == nullptr) return -1;
    return file->buffer_at + static_cast<int64_t>(file->pos);
}

int dos_seek(DosFile* file, int64_t offset) {
    if (file == nullptr || offset < 0 || !flush(*file)) return -1;
    if (lseek(file->fd.get(), offset, SEEK_SET) < 0) return -1;
    file->buffer_at = offset;
    file->pos = 0;
    file->end = 0;
    file->at_eof = false;
    return 0;
}

int64_t dos_file_size(DosFile* file) {
    struct stat st {};
    if (file == nullptr || fstat(file->fd.get(), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

int64_t dos_write(DosFile* file, const char* bytes, std::size_t size) {
    if (file == nullptr || !file->writing || bytes == nullptr) return -1;
    if (!file->failed && put_text(*file, bytes, size) && !file->failed) return static_cast<int64_t>(size);
    errno = file->error;
    return -1;
}

int dos_printf(DosFile* file, const char* format, ...) {
    if (file == nullptr || !file->writing) return -1;
    if (file->failed) {
        errno = file->error;
        return -1;
    }
    // Room for most report lines, so that they are formatted once.
    char small[4096];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length < 0) return -1;
    std::string large;
    const char* text = small;
    if (static_cast<std::size_t>(length) >= sizeof small) {
        large.resize(static_cast<std::size_t>(length) + 1);
        va_start(args, format);
        std::vsnprintf(large.data(), large.size(), format, args);
        va_end(args);
        text = large.data();
    }
    if (put_text(*file, text, static_cast<std::size_t>(length)) && !file->failed) return length;
    errno = file->error;
    return -1;
}

DosFile* dos_write_host_fd(int fd, bool text_mode) {
    DosFile* file = dos_file_over(HostFd(fd), true, text_mode);
    if (file != nullptr) file->under_quota = false;
    return file;
}

void dos_set_disk_quota(std::optional<std::uint64_t> bytes) {
    dos_state().quota = {bytes, 0};
}

}  // namespace vantro::platform
