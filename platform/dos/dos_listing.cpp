// Reading host folders into DOS listings, and the proof by a status call that one is still good.
#include "platform/dos/dos_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <functional>
#include <new>

#include "platform/dos/dos_control.h"
#include "platform/dos/dos_local_time.h"
#include "platform/dos/dos_name_memory.h"
#include "platform/dos/dos_read_ahead.h"
#include "platform/dos/dos_state.h"
#include "platform/platform.h"

namespace vantro::platform {

// A million entries of one folder are held at once: what an entry carries is kept compact.
static_assert(sizeof(void*) != 8 || sizeof(DosEntry) == 80);

namespace {

constexpr int64_t ns_per_second = 1'000'000'000;

// A test's memory for listings: the entries one may have (0: as the host allows), and on which
// threads.
std::atomic<std::size_t> listing_room{0};
std::atomic<bool> room_ahead_only{false};

void check_room(std::size_t entries, bool ahead) {
    const std::size_t room = listing_room.load(std::memory_order_relaxed);
    if (room != 0 && entries > room && (ahead || !room_ahead_only.load(std::memory_order_relaxed)))
        throw std::bad_alloc();
}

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
    // Names of a large folder often share more than the prefix ("IMG_2023..."): a word at a time
    // within both names, before a call for the rest.
    const char* left = store.data() + a.at + prefix_bytes;
    const char* right = store.data() + b.at + prefix_bytes;
    std::size_t common = std::min(a.length, b.length) - prefix_bytes;
    for (; common >= sizeof(uint64_t); common -= sizeof(uint64_t), left += sizeof(uint64_t), right += sizeof(uint64_t)) {
        uint64_t x = 0, y = 0;
        std::memcpy(&x, left, sizeof x);
        std::memcpy(&y, right, sizeof y);
        if (x == y) continue;
        if constexpr (std::endian::native == std::endian::little) {
            x = __builtin_bswap64(x);
            y = __builtin_bswap64(y);
        }
        return x < y;
    }
    const int order = std::memcmp(left, right, common);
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

// `days`, when given: the DOS date and time words made too, from the reading thread's local days.
void fill_from_stat(DosEntry& entry, const struct stat& st, LocalDays* days) {
    fill_attributes(entry, st.st_mode);
    entry.inode = st.st_ino;
    entry.size = S_ISDIR(st.st_mode) ? 0 : static_cast<int64_t>(st.st_size);
    entry.disk_size = S_ISDIR(st.st_mode) ? 0 : static_cast<int64_t>(st.st_blocks) * 512;
    entry.links = static_cast<uint32_t>(std::min<nlink_t>(st.st_nlink, UINT32_MAX));
    entry.device = static_cast<uint32_t>(st.st_dev);
    entry.write_time = static_cast<int64_t>(st.st_mtim.tv_sec);
    if (days != nullptr) dos_stamp_in(*days, st.st_mtim.tv_sec, entry.date, entry.time);
}

// What became of an entry whose status was asked.
enum class Status : unsigned char { gone, read, refused };

// Fills `entry` from its status. A name that cannot be stat'ed (in a folder we may read but not
// search) is, for DOS's names, empty, undated and of the type the listing gave, so that a
// subfolder stays a folder; for the host's names it is refused, as nothing true can be shown.
Status read_status(int folder_fd, DosEntry& entry, mode_t listed_type, LocalDays* days, ListingNames naming) {
    struct stat st;  // filled by the call, or cleared below
    if (fstatat(folder_fd, entry.host_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        fill_from_stat(entry, st, days);
        return Status::read;
    }
    if (errno == ENOENT) return Status::gone;
    if (naming == ListingNames::host) return Status::refused;
    st = {};
    st.st_mode = (listed_type != 0 ? listed_type : S_IFREG) | S_IWUSR;
    fill_from_stat(entry, st, days);
    return Status::read;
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

// The DOS date and time words of every entry from `first` on whose status was read, from the
// reading thread's local days.
void stamp_entries(LocalDays& days, std::vector<DosEntry>& entries, std::size_t first) {
    for (std::size_t i = first; i < entries.size(); ++i) {
        DosEntry& entry = entries[i];
        if (!entry.status_pending) dos_stamp_in(days, entry.write_time, entry.date, entry.time);
    }
}

// The statuses (or types) of the entries from `first` on, each entry marked in `present` when it
// is not gone; a large folder's spread over `split`'s threads. False when a listing of host names
// has an entry whose status was refused: the folder may be read but not searched.
bool read_entries(int folder_fd, DosListing& listing, std::size_t first, ListingDetail detail, LocalDays* days,
                  std::vector<unsigned char>& present, WorkSplit* split, bool lazy_files,
                  const std::function<void()>& meanwhile) {
    std::vector<DosEntry>& entries = listing.entries;
    present.assign(entries.size(), 1);
    std::atomic<bool> refused{false};  // by any of the threads
    const std::size_t count = entries.size() - first;
    const bool spread =
        split != nullptr && !lazy_files && count >= split_status_from && detail == ListingDetail::status;
    const auto part = [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = first + begin; i < first + end; ++i) {
            DosEntry& entry = entries[i];
            const mode_t listed_type = entry.type;
            if (detail == ListingDetail::status && (listed_type == S_IFDIR || (lazy_files && listed_type != 0))) {
                fill_attributes(entry, listed_type | S_IWUSR);
                entry.status_pending = true;
                continue;
            }
            if (detail != ListingDetail::status) {
                present[i] = read_type(folder_fd, entry, listed_type);
                continue;
            }
            const Status status = read_status(folder_fd, entry, listed_type, nullptr, listing.naming);
            present[i] = status == Status::read;
            if (status == Status::refused) refused.store(true, std::memory_order_relaxed);
        }
    };
    if (spread) {
        split->run(count, part, meanwhile);
    } else {
        meanwhile();
        part(0, count);
    }
    if (refused) {
        errno = EACCES;
        return false;
    }
    // Gone since the names were read: left out, the order of the rest kept.
    std::size_t kept = first;
    for (std::size_t i = first; i < entries.size(); ++i) {
        if (present[i] == 0) continue;
        if (kept != i) entries[kept] = entries[i];
        ++kept;
    }
    entries.resize(kept);
    // A thread's local days are its own, so the date words are made after the statuses, spread or not.
    if (days != nullptr) stamp_entries(*days, entries, first);
    return true;
}

// Sums the files whose statuses the listing holds (see DosListing::files).
void sum_files(DosListing& listing) {
    const auto add = [](int64_t& sum, int64_t value) {
        if (__builtin_add_overflow(sum, value, &sum)) sum = INT64_MAX;
    };
    DosListing::FileSums& files = listing.files;
    for (const DosEntry& entry : listing.entries) {
        if (!in_file_sums(entry)) continue;
        ++files.count;
        add(files.bytes, entry.size);
        add(files.disk, entry.disk_size);
        files.linked = files.linked || entry.links > 1;
    }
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

std::shared_ptr<DosListing> dos_listing_read_with(ListingReader& reader, int folder_fd, bool is_root,
                                                  ListingDetail detail, const struct stat* just_opened,
                                                  ListingNames naming) {
    struct stat folder_st {};
    if (just_opened != nullptr) {
        folder_st = *just_opened;
    } else if (fstat(folder_fd, &folder_st) != 0 || lseek(folder_fd, 0, SEEK_SET) < 0) {
        return nullptr;
    }
    ListingWork& work = reader.work;
    if (!reader.ahead) ++work.folders_read;
    auto listing = std::make_shared<DosListing>();
    listing->device = folder_st.st_dev;
    listing->inode = folder_st.st_ino;
    listing->mtime_ns = to_ns(folder_st.st_mtim);
    listing->size = static_cast<int64_t>(folder_st.st_size);
    listing->disk_size = static_cast<int64_t>(folder_st.st_blocks) * 512;
    listing->read_at_ns = now_ns(work);
    listing->detail = detail;
    listing->naming = naming;
    const bool dos_words = detail == ListingDetail::status && naming == ListingNames::dos;
    LocalDays* const days = dos_words ? &reader.days : nullptr;
    if (days != nullptr) days->follow_zone();

    std::vector<ListedName>& names = work.names;
    std::vector<std::string_view>& views = work.views;
    std::vector<DosName>& dos_names = work.dos_names;
    names.clear();
    if (!read_names(folder_fd, listing->host_names, work.store, names)) return nullptr;
    check_room(names.size(), reader.ahead);
    const char* store = listing->host_names.bytes.get();
    listing->entries.reserve(names.size() + 2);
    if (!is_root) {
        for (const char* dots : {".", ".."}) {
            DosEntry& entry = listing->entries.emplace_back();
            entry.host_name = dots;
            if (naming == ListingNames::dos) entry.dos_name = DosName::of(dots);
            entry.listed_inode = folder_st.st_ino;
            fill_from_stat(entry, folder_st, days);
        }
    }
    const std::size_t first = listing->entries.size();
    for (std::size_t i = 0; i < names.size(); ++i) {
        DosEntry& entry = listing->entries.emplace_back();
        entry.host_name = store + names[i].at;
        entry.inode = entry.listed_inode = names[i].inode;
        entry.type = type_of_listed(names[i].type);  // as listed, until its status is read
    }
    // The DOS names, made while other threads read a large folder's statuses (which touch no
    // entry's DOS name).
    const auto name_entries = [&] {
        if (naming != ListingNames::dos) return;
        views.clear();
        for (const ListedName& name : names) views.emplace_back(store + name.at, name.length);
        dos_names.assign(names.size(), DosName{});
        if (reader.ahead) {
            // The first naming, which needs no memory; the walk's thread checks it against what
            // the run has handed out.
            dos_name_folder(reader.naming, views, {}, dos_names);
            listing->names_pending = true;
            listing->fresh_alias = dos_names_have_alias(dos_names);
        } else {
            listing->names_may_move =
                dos_names_remembered(listing->device, listing->inode, views, dos_names, listing->host_names);
        }
        for (std::size_t i = 0; i < names.size(); ++i) listing->entries[first + i].dos_name = dos_names[i];
    };
    if (!read_entries(folder_fd, *listing, first, detail, days, work.present, reader.split, reader.lazy_files,
                      name_entries))
        return nullptr;
    if (detail == ListingDetail::status && naming == ListingNames::host) sum_files(*listing);
    return listing;
}

ListingReader dos_listing_walk_reader(WorkSplit* split) {
    DosState& state = dos_state();
    return {state.listing, state.naming, state.local_days, false, split != nullptr ? split : dos_read_ahead_split()};
}

std::shared_ptr<const DosListing> dos_listing_read(int folder_fd, bool is_root, ListingDetail detail,
                                                   const struct stat* just_opened, ListingNames naming,
                                                   bool lazy_files, WorkSplit* split) {
    ListingReader reader = dos_listing_walk_reader(split);
    reader.lazy_files = lazy_files;
    return dos_listing_read_with(reader, folder_fd, is_root, detail, just_opened, naming);
}

void dos_listing_settle(DosListing& listing) {
    ++dos_state().listing.folders_read;
    if (!listing.names_pending) return;
    listing.names_pending = false;
    if (!dos_names_known(listing.device, listing.inode)) {
        listing.names_may_move =
            dos_names_remember_first(listing.device, listing.inode, listing.fresh_alias, listing.host_names);
        return;
    }
    // Named before in this run: named again from every host name it was read with (those gone
    // since included, as the walk's own reading names them), in byte order.
    const std::vector<std::string_view> views = dos_sorted_names(listing.host_names);
    std::vector<DosName> names(views.size());
    listing.names_may_move =
        dos_names_remembered(listing.device, listing.inode, views, names, listing.host_names);
    // The entries are those names in the same order, "." and ".." first, the gone ones left out.
    std::size_t at = 0;
    for (DosEntry& entry : listing.entries) {
        if (entry.is_dots()) continue;
        while (at < views.size() && views[at] != entry.host_name) ++at;
        if (at < views.size()) entry.dos_name = names[at];
    }
}

namespace {

// A search returns entries on the walk's thread, which dates them from the DOS state's days.
LocalDays* search_days(ListingNames naming) {
    return naming == ListingNames::dos ? &dos_state().local_days : nullptr;
}

}  // namespace

bool dos_entry_read_status(int folder_fd, DosEntry& entry, ListingNames naming) {
    entry.status_pending = false;
    return read_status(folder_fd, entry, entry.type, search_days(naming), naming) == Status::read;
}

void dos_entry_fill_status(DosEntry& entry, const struct stat& st, ListingNames naming) {
    entry.status_pending = false;
    fill_from_stat(entry, st, search_days(naming));
}

bool dos_listing_unchanged(const DosListing& listing, const struct stat& now) {
    return dos_listing_unchanged(listing, now, dos_state().listing.tick_ns);
}

bool dos_listing_unchanged(const DosListing& listing, const struct stat& now, int64_t tick_ns) {
    return listing.device == now.st_dev && listing.inode == now.st_ino && listing.mtime_ns == to_ns(now.st_mtim) &&
           listing.read_at_ns - listing.mtime_ns >= tick_ns + granularity_of(listing.mtime_ns);
}

void dos_listing_forget_names() { dos_forget_remembered_names(); }

std::size_t dos_folders_read() { return dos_state().listing.folders_read; }

void dos_set_listing_room(std::optional<std::size_t> entries, bool ahead_only) {
    listing_room = entries ? std::max<std::size_t>(*entries, 1) : 0;
    room_ahead_only = ahead_only;
}

void dos_set_listing_clock(std::optional<timespec> when) {
    ListingWork& work = dos_state().listing;
    work.fixed_now_ns.reset();
    if (when) work.fixed_now_ns = to_ns(*when);
}

}  // namespace vantro::platform
