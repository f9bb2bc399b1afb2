// Reading host folders into DOS listings, and the cache that lets a path be resolved without
// reading every folder on it again.
#include "platform/dos/dos_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <map>
#include <utility>

#include "platform/dos/dos_local_time.h"
#include "platform/dos/dos_name_memory.h"
#include "platform/dos/dos_names.h"
#include "platform/platform.h"

namespace vantro::platform {

namespace {

constexpr int64_t ns_per_second = 1'000'000'000;
// Past this many kept listings the cache starts again, so a walk of a huge tree stays bounded.
constexpr std::size_t cache_limit = 16384;

int64_t to_ns(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * ns_per_second + t.tv_nsec; }

int64_t now_ns() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return to_ns(t);
}

// Floor division, so that times before 1970 fall in the right second.
int64_t second_of(int64_t ns) {
    return ns >= 0 ? ns / ns_per_second : -((-ns + ns_per_second - 1) / ns_per_second);
}

struct CacheKey {
    dev_t device;
    ino_t inode;
    bool is_root;
    auto operator<=>(const CacheKey&) const = default;
};

std::map<CacheKey, std::shared_ptr<const DosListing>>& cache() {
    static std::map<CacheKey, std::shared_ptr<const DosListing>> listings;
    return listings;
}

void fill_from_stat(DosEntry& entry, const struct stat& st) {
    entry.type = st.st_mode & S_IFMT;
    entry.device = st.st_dev;
    entry.inode = st.st_ino;
    if (S_ISDIR(st.st_mode)) {
        entry.attrib = dos_attr::directory;
    } else {
        entry.attrib = dos_attr::archive;
        if ((st.st_mode & S_IWUSR) == 0) entry.attrib |= dos_attr::read_only;
        const auto limit = static_cast<off_t>(std::numeric_limits<int32_t>::max());
        entry.size = static_cast<int32_t>(std::min(st.st_size, limit));
    }
    if (entry.host_name[0] == '.' && !entry.is_dots())
        entry.attrib |= dos_attr::hidden;
    dos_stamp_without_zone_check(st.st_mtim.tv_sec, entry.date, entry.time);
}

// The folder's own names, without "." and "..", into `store`, each after the byte of its type
// from the listing (d_type) and ended by a NUL; `order` gets where each name starts, in byte
// order of the names. False when the folder cannot be read.
bool read_names(int folder_fd, std::string& store, std::vector<uint32_t>& order) {
    if (lseek(folder_fd, 0, SEEK_SET) < 0) return false;
    store.reserve(4096);
    order.reserve(128);
    alignas(dirent64) char buffer[32768];
    for (;;) {
        const ssize_t got = getdents64(folder_fd, buffer, sizeof buffer);
        if (got < 0) return false;
        if (got == 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* d = reinterpret_cast<const dirent64*>(buffer + at);
            const std::string_view name = d->d_name;
            if (name != "." && name != "..") {
                store.push_back(static_cast<char>(d->d_type));
                order.push_back(static_cast<uint32_t>(store.size()));
                store.append(name);
                store.push_back('\0');
            }
            at += d->d_reclen;
        }
    }
    // strcmp compares as unsigned bytes: the byte order of the names.
    std::sort(order.begin(), order.end(),
              [&store](uint32_t a, uint32_t b) { return std::strcmp(&store[a], &store[b]) < 0; });
    return true;
}

// The S_IFMT bits of a listing's d_type; a regular file where the listing does not say.
mode_t type_of_listed(unsigned char d_type) {
    switch (d_type) {
    case DT_DIR: return S_IFDIR;
    case DT_LNK: return S_IFLNK;
    case DT_FIFO: return S_IFIFO;
    case DT_SOCK: return S_IFSOCK;
    case DT_CHR: return S_IFCHR;
    case DT_BLK: return S_IFBLK;
    default: return S_IFREG;
    }
}

bool still_valid(const DosListing& listing, const struct stat& st) {
    return listing.device == st.st_dev && listing.inode == st.st_ino &&
           listing.mtime_ns == to_ns(st.st_mtim) &&
           // Read in the same second as the last change: a change within that second may not
           // have moved the time, so the names could be out of date.
           second_of(listing.read_at_ns) > second_of(listing.mtime_ns);
}

}  // namespace

const DosEntry* DosListing::find(std::string_view dos_name) const {
    for (const DosEntry& entry : entries) {
        if (dos_names_equal(entry.dos_name.view(), dos_name)) return &entry;
    }
    return nullptr;
}

const DosEntry* DosListing::find_host(std::string_view host_name) const {
    for (const DosEntry& entry : entries) {
        if (host_name == entry.host_name) return &entry;
    }
    return nullptr;
}

std::shared_ptr<const DosListing> dos_listing_read(int folder_fd, bool is_root) {
    struct stat folder_st {};
    if (fstat(folder_fd, &folder_st) != 0) return nullptr;
    auto listing = std::make_shared<DosListing>();
    listing->device = folder_st.st_dev;
    listing->inode = folder_st.st_ino;
    listing->mtime_ns = to_ns(folder_st.st_mtim);
    listing->read_at_ns = now_ns();
    dos_local_time_follow_zone();

    std::vector<uint32_t> order;
    if (!read_names(folder_fd, listing->host_names, order)) return nullptr;
    const char* store = listing->host_names.c_str();
    std::vector<std::string_view> views;
    views.reserve(order.size());
    for (uint32_t at : order) views.emplace_back(store + at);
    std::vector<DosName> dos_names(views.size());
    dos_names_remembered(listing->device, listing->inode, views, dos_names);

    listing->entries.reserve(order.size() + 2);
    if (!is_root) {
        for (const char* dots : {".", ".."}) {
            DosEntry& entry = listing->entries.emplace_back();
            entry.host_name = dots;
            entry.dos_name = DosName::of(dots);
            fill_from_stat(entry, folder_st);
        }
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        DosEntry entry;
        entry.host_name = store + order[i];
        entry.dos_name = dos_names[i];
        struct stat st {};
        if (fstatat(folder_fd, entry.host_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            fill_from_stat(entry, st);
        } else if (errno == ENOENT) {
            continue;  // gone since the names were read
        } else {
            // Named but not statable (in a folder we may read but not search): empty, undated,
            // and of the type the listing gave, so that a subfolder stays a folder.
            st = {};
            st.st_mode = type_of_listed(static_cast<unsigned char>(store[order[i] - 1])) | S_IWUSR;
            fill_from_stat(entry, st);
        }
        listing->entries.push_back(std::move(entry));
    }

    // Only a folder with subfolders is ever passed through on the way to another, so only such
    // a listing is kept; the leaves of a large tree then cost no memory once searched.
    auto& kept = cache();
    const CacheKey key{listing->device, listing->inode, is_root};
    const bool has_subfolder =
        std::any_of(listing->entries.begin(), listing->entries.end(), [](const DosEntry& e) {
            return (e.attrib & dos_attr::directory) != 0 && !e.is_dots();
        });
    if (!has_subfolder) {
        kept.erase(key);
        return listing;
    }
    if (kept.size() >= cache_limit) kept.clear();
    kept[key] = listing;
    return listing;
}

std::shared_ptr<const DosListing> dos_listing_cached(int folder_fd, bool is_root) {
    struct stat st {};
    if (fstat(folder_fd, &st) != 0) return nullptr;
    auto& kept = cache();
    const auto found = kept.find({st.st_dev, st.st_ino, is_root});
    if (found != kept.end() && still_valid(*found->second, st)) return found->second;
    return dos_listing_read(folder_fd, is_root);
}

void dos_listing_forget_names() {
    dos_forget_remembered_names();
    // A kept listing bears names from the memory just forgotten.
    cache().clear();
}

}  // namespace vantro::platform
