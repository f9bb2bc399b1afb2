// Reading host folders into DOS listings, and the proof by a status call that one is still good.
#include "platform/dos/dos_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/dos/dos_control.h"
#include "platform/dos/dos_local_time.h"
#include "platform/dos/dos_name_memory.h"
#include "platform/dos/dos_state.h"
#include "platform/platform.h"

namespace vantro::platform {

namespace {

constexpr int64_t ns_per_second = 1'000'000'000;

int64_t to_ns(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * ns_per_second + t.tv_nsec; }

int64_t now_ns(const ListingWork& work) {
    if (work.fixed_now_ns) return *work.fixed_now_ns;
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return to_ns(t);
}

// What a stored time tells of its file system's granularity: the largest power of ten dividing
// its nanoseconds, and two seconds (as FAT keeps them) when it has none.
int64_t granularity_of(int64_t ns) {
    int64_t nanoseconds = ns % ns_per_second;
    if (nanoseconds < 0) nanoseconds += ns_per_second;
    if (nanoseconds == 0) return 2 * ns_per_second;
    int64_t granularity = 1;
    while (nanoseconds % (granularity * 10) == 0) granularity *= 10;
    return granularity;
}

constexpr std::size_t prefix_bytes = sizeof(ListedName::prefix);

// `text` is the name in a buffer that holds at least `room` bytes from its start.
void set_prefix(ListedName& name, const char* text, std::size_t room) {
    char bytes[prefix_bytes] = {};
    if (room >= prefix_bytes) {
        // One fixed copy, and whatever follows a short name cleared.
        std::memcpy(bytes, text, prefix_bytes);
        std::memset(bytes + std::min<std::size_t>(name.length, prefix_bytes), 0,
                    prefix_bytes - std::min<std::size_t>(name.length, prefix_bytes));
    } else {
        std::memcpy(bytes, text, std::min<std::size_t>(name.length, prefix_bytes));
    }
    for (std::size_t word = 0; word < 2; ++word) {
        uint64_t value = 0;
        std::memcpy(&value, bytes + word * sizeof value, sizeof value);
        name.prefix[word] = std::endian::native == std::endian::little ? __builtin_bswap64(value) : value;
    }
}

// Byte order of the names, as strcmp gives it: no name holds a NUL, so where the prefixes agree
// and one name ends within them, it is the shorter and sorts first.
bool before_in_byte_order(const std::string& store, const ListedName& a, const ListedName& b) {
    if (a.prefix[0] != b.prefix[0]) return a.prefix[0] < b.prefix[0];
    if (a.prefix[1] != b.prefix[1]) return a.prefix[1] < b.prefix[1];
    if (a.length <= prefix_bytes || b.length <= prefix_bytes) return a.length < b.length;
    const int order = std::memcmp(store.data() + a.at + prefix_bytes, store.data() + b.at + prefix_bytes,
                                  std::min(a.length, b.length) - prefix_bytes);
    return order != 0 ? order < 0 : a.length < b.length;
}

// The folder's own names, without "." and "..", into `block`, each ended by a NUL, and `names`
// in byte order. False when the folder cannot be read. The names are gathered in `store` first,
// then copied into a block of just their size, which may be kept for long.
bool read_names(int folder_fd, NameBlock& block, std::string& store, std::vector<ListedName>& names) {
    store.clear();
    alignas(dirent64) char buffer[32768];
    for (;;) {
        const ssize_t got = getdents64(folder_fd, buffer, sizeof buffer);
        if (got < 0) return false;
        if (got == 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* d = reinterpret_cast<const dirent64*>(buffer + at);
            at += d->d_reclen;
            const std::size_t length = std::strlen(d->d_name);
            if (d->d_name[0] == '.' && (length == 1 || (length == 2 && d->d_name[1] == '.'))) continue;
            ListedName& name = names.emplace_back();
            name.at = static_cast<uint32_t>(store.size());
            name.length = static_cast<uint16_t>(length);
            name.type = d->d_type;
            name.inode = d->d_ino;
            set_prefix(name, d->d_name, static_cast<std::size_t>(buffer + got - d->d_name));
            store.append(d->d_name, length + 1);
        }
    }
    std::sort(names.begin(), names.end(),
              [&store](const ListedName& a, const ListedName& b) { return before_in_byte_order(store, a, b); });
    auto bytes = std::make_shared_for_overwrite<char[]>(store.size());
    std::memcpy(bytes.get(), store.data(), store.size());
    block = {std::move(bytes), store.size()};
    return true;
}

// The S_IFMT bits of a listing's d_type; 0 where the listing does not say.
mode_t type_of_listed(unsigned char d_type) {
    switch (d_type) {
    case DT_REG: return S_IFREG;
    case DT_DIR: return S_IFDIR;
    case DT_LNK: return S_IFLNK;
    case DT_FIFO: return S_IFIFO;
    case DT_SOCK: return S_IFSOCK;
    case DT_CHR: return S_IFCHR;
    case DT_BLK: return S_IFBLK;
    default: return 0;
    }
}

void fill_attributes(DosEntry& entry, mode_t mode) {
    entry.type = mode & S_IFMT;
    if (S_ISDIR(mode)) {
        entry.attrib = dos_attr::directory;
    } else {
        entry.attrib = dos_attr::archive;
        if ((mode & S_IWUSR) == 0) entry.attrib |= dos_attr::read_only;
    }
    if (entry.host_name[0] == '.' && !entry.is_dots()) entry.attrib |= dos_attr::hidden;
}

void fill_from_stat(DosEntry& entry, const struct stat& st, ListingNames naming) {
    fill_attributes(entry, st.st_mode);
    entry.inode = st.st_ino;
    entry.size = S_ISDIR(st.st_mode) ? 0 : static_cast<int64_t>(st.st_size);
    entry.write_time = static_cast<int64_t>(st.st_mtim.tv_sec);
    if (naming == ListingNames::dos) dos_stamp_without_zone_check(st.st_mtim.tv_sec, entry.date, entry.time);
}

// Fills `entry` from its status; false when it is gone since the names were read.
bool read_status(int folder_fd, DosEntry& entry, mode_t listed_type, ListingNames naming) {
    struct stat st;  // filled by the call, or cleared below
    if (fstatat(folder_fd, entry.host_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        fill_from_stat(entry, st, naming);
        return true;
    }
    if (errno == ENOENT) return false;
    // Named but not statable (in a folder we may read but not search): empty, undated, and of
    // the type the listing gave, so that a subfolder stays a folder.
    st = {};
    st.st_mode = (listed_type != 0 ? listed_type : S_IFREG) | S_IWUSR;
    fill_from_stat(entry, st, naming);
    return true;
}

// A names listing still needs each entry's type; where the folder's names do not give it, a
// status call does. False when the entry is gone.
bool read_type(int folder_fd, DosEntry& entry, mode_t listed_type) {
    if (listed_type == 0) {
        struct stat st {};
        if (fstatat(folder_fd, entry.host_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            listed_type = st.st_mode & S_IFMT;
        } else if (errno == ENOENT) {
            return false;
        } else {
            listed_type = S_IFREG;
        }
    }
    fill_attributes(entry, listed_type | S_IWUSR);
    return true;
}

}  // namespace

// A folder's time is taken from the kernel's coarse clock, which moves once a tick, and kept as
// finely as its file system stores it: within a tick and that granularity of a change, another
// change may leave the time as it was.
int64_t dos_coarse_clock_tick_ns() {
    timespec t{};
    return clock_getres(CLOCK_REALTIME_COARSE, &t) == 0 ? std::max<int64_t>(to_ns(t), 1) : ns_per_second;
}

const DosEntry* DosListing::find(std::string_view dos_name) const {
    if (dos_name.empty() || dos_name.size() >= sizeof(DosName::text)) return nullptr;
    // Listed names are upper case: the name sought is upper-cased once and compared whole.
    DosName wanted = DosName::of(dos_name);
    for (char& c : wanted.text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // A name is at most twelve characters, zero past its length: two words compare it.
    const auto words_of = [](const DosName& name) {
        std::pair<uint64_t, uint32_t> words;
        std::memcpy(&words.first, name.text.data(), sizeof words.first);
        std::memcpy(&words.second, name.text.data() + sizeof words.first, sizeof words.second);
        return words;
    };
    const auto wanted_words = words_of(wanted);
    for (const DosEntry& entry : entries) {
        if (words_of(entry.dos_name) == wanted_words) return &entry;
    }
    return nullptr;
}

const DosEntry* DosListing::find_host(std::string_view host_name) const {
    auto first = entries.begin();
    while (first != entries.end() && first->is_dots()) {
        if (host_name == first->host_name) return &*first;
        ++first;
    }
    const auto found = std::lower_bound(first, entries.end(), host_name, [](const DosEntry& entry, std::string_view name) {
        return std::string_view(entry.host_name) < name;
    });
    return found != entries.end() && host_name == found->host_name ? &*found : nullptr;
}

std::shared_ptr<const DosListing> dos_listing_read(int folder_fd, bool is_root, ListingDetail detail,
                                                   const struct stat* just_opened, ListingNames naming) {
    struct stat folder_st {};
    if (just_opened != nullptr) {
        folder_st = *just_opened;
    } else if (fstat(folder_fd, &folder_st) != 0 || lseek(folder_fd, 0, SEEK_SET) < 0) {
        return nullptr;
    }
    ListingWork& work = dos_state().listing;
    ++work.folders_read;
    auto listing = std::make_shared<DosListing>();
    listing->device = folder_st.st_dev;
    listing->inode = folder_st.st_ino;
    listing->mtime_ns = to_ns(folder_st.st_mtim);
    listing->read_at_ns = now_ns(work);
    listing->detail = detail;
    listing->naming = naming;
    if (detail == ListingDetail::status && naming == ListingNames::dos) dos_local_time_follow_zone();

    std::vector<ListedName>& names = work.names;
    std::vector<std::string_view>& views = work.views;
    std::vector<DosName>& dos_names = work.dos_names;
    names.clear();
    if (!read_names(folder_fd, listing->host_names, work.store, names)) return nullptr;
    const char* store = listing->host_names.bytes.get();
    if (naming == ListingNames::dos) {
        views.clear();
        for (const ListedName& name : names) views.emplace_back(store + name.at, name.length);
        dos_names.assign(names.size(), DosName{});
        listing->names_may_move =
            dos_names_remembered(listing->device, listing->inode, views, dos_names, listing->host_names);
    }

    listing->entries.reserve(names.size() + 2);
    if (!is_root) {
        for (const char* dots : {".", ".."}) {
            DosEntry& entry = listing->entries.emplace_back();
            entry.host_name = dots;
            if (naming == ListingNames::dos) entry.dos_name = DosName::of(dots);
            entry.listed_inode = folder_st.st_ino;
            fill_from_stat(entry, folder_st, naming);
        }
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        DosEntry& entry = listing->entries.emplace_back();
        entry.host_name = store + names[i].at;
        if (naming == ListingNames::dos) entry.dos_name = dos_names[i];
        entry.inode = entry.listed_inode = names[i].inode;
        const mode_t listed_type = type_of_listed(names[i].type);
        if (detail == ListingDetail::status && listed_type == S_IFDIR) {
            fill_attributes(entry, S_IFDIR | S_IWUSR);
            entry.status_pending = true;
            continue;
        }
        const bool present = detail == ListingDetail::status ? read_status(folder_fd, entry, listed_type, naming)
                                                             : read_type(folder_fd, entry, listed_type);
        if (!present) listing->entries.pop_back();
    }
    return listing;
}

void dos_entry_fill_status(DosEntry& entry, const struct stat& st, ListingNames naming) {
    entry.status_pending = false;
    fill_from_stat(entry, st, naming);
}

bool dos_listing_unchanged(const DosListing& listing, const struct stat& now) {
    return listing.device == now.st_dev && listing.inode == now.st_ino && listing.mtime_ns == to_ns(now.st_mtim) &&
           listing.read_at_ns - listing.mtime_ns >= dos_state().listing.tick_ns + granularity_of(listing.mtime_ns);
}

void dos_listing_forget_names() { dos_forget_remembered_names(); }

std::size_t dos_folders_read() { return dos_state().listing.folders_read; }

void dos_set_listing_clock(std::optional<timespec> when) {
    ListingWork& work = dos_state().listing;
    work.fixed_now_ns.reset();
    if (when) work.fixed_now_ns = to_ns(*when);
}

}  // namespace vantro::platform
