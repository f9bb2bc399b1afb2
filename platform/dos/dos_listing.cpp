// Reading host folders into DOS listings, and the cache that lets a path be resolved without
// reading every folder on it again.
#include "platform/dos/dos_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <utility>

#include "platform/dos/dos_names.h"
#include "platform/platform.h"

namespace vantro::platform {

namespace {

// Local time keeps its offset from UTC between the zone's transitions, at most a few a year
// and never two within a day, and a folder's files mostly share a few days. So a local day met
// a second time is checked once at its first and last second: when they read 00:00:00 and
// 23:59:59 of its date, no transition lies inside it and its times follow from its start by
// arithmetic. Any other day (a transition's, a leap second's) goes to localtime_r every time.
class LocalDays {
public:
    // Forgets every day when TZ differs from the last call's (tests switch zones with setenv
    // and tzset); the program's own zone never changes while it runs.
    void follow_zone() {
        const char* zone = std::getenv("TZ");
        if ((zone != nullptr) == zone_set_ && (zone == nullptr || zone_ == zone)) return;
        zone_set_ = zone != nullptr;
        zone_ = zone_set_ ? zone : "";
        forget();
    }

    void forget() { days_.fill(Day{}); }

    // Year (from 1900), month (0-11), day and time of day of `when` into `local`, exactly as
    // localtime_r gives them; false when it cannot convert `when`.
    bool convert(std::time_t when, std::tm& local) {
        for (Day& day : days_) {
            // Unsigned, so that a time before the start wraps past the day as well.
            const uint64_t second = static_cast<uint64_t>(when) - static_cast<uint64_t>(day.start);
            if (day.state == Day::State::empty || second >= seconds_per_day) continue;
            if (day.state == Day::State::seen)
                day.state = is_even(day) ? Day::State::even : Day::State::uneven;
            if (day.state == Day::State::uneven) return localtime_r(&when, &local) != nullptr;
            local = day.date;
            local.tm_hour = static_cast<int>(second / 3600);
            local.tm_min = static_cast<int>(second / 60 % 60);
            local.tm_sec = static_cast<int>(second % 60);
            return true;
        }
        if (localtime_r(&when, &local) == nullptr) return false;
        if (local.tm_sec < 60) {
            Day& day = days_[next_];
            next_ = (next_ + 1) % days_.size();
            day.state = Day::State::seen;
            day.start = when - (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
            day.date = local;
        }
        return true;
    }

private:
    static constexpr uint64_t seconds_per_day = 86400;

    struct Day {
        enum class State : uint8_t { empty, seen, even, uneven };
        State state = State::empty;
        int64_t start = 0;  // the day's first second, if its offset is the one it was met with
        std::tm date{};     // year, month and day are the ones used
    };

    static bool reads(std::time_t when, const std::tm& date, int hour, int minute, int second) {
        std::tm local{};
        return localtime_r(&when, &local) != nullptr && local.tm_year == date.tm_year &&
               local.tm_mon == date.tm_mon && local.tm_mday == date.tm_mday &&
               local.tm_hour == hour && local.tm_min == minute && local.tm_sec == second;
    }

    static bool is_even(const Day& day) {
        return reads(day.start, day.date, 0, 0, 0) &&
               reads(day.start + 86399, day.date, 23, 59, 59);
    }

    std::array<Day, 8> days_{};
    std::size_t next_ = 0;
    std::string zone_;
    bool zone_set_ = false;
};

LocalDays& local_days() {
    static LocalDays days;
    return days;
}

// dos_stamp without the check of the zone, which a listing makes once for all its entries.
void stamp(std::time_t when, uint16_t& date, uint16_t& time) {
    std::tm local{};
    const bool known = local_days().convert(when, local);
    const int year = known ? local.tm_year + 1900 : (when < 0 ? 0 : 9999);
    if (year < 1980) {
        date = (1 << 5) | 1;
        time = 0;
    } else if (year > 2107) {
        date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
        time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
    } else {
        date = static_cast<uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
        time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    }
}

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

// The names each folder has handed out in this run, so that a path the program stored keeps
// naming the same entry when look-alike names come and go beside it. Only a folder where some
// DOS name holds a "~" is remembered: elsewhere every entry bears its own name upper-cased, and a
// newcomer could only take one by being its upper-case twin (README beside readme). The memory
// is bounded: past 65,536 folders or 16 MiB of names no further folder is remembered, and a
// remembered one that would pass the bound keeps what it had (its newcomers are then named, as
// everywhere, by the first-time rule and the names it holds).
struct RememberedNames {
    std::string pairs;  // "host\0dos\0" for each entry ever named, in byte order of the host names
};

constexpr std::size_t remembered_folders_max = 65536;
constexpr std::size_t remembered_bytes_max = std::size_t{16} << 20;

struct NameMemory {
    std::map<std::pair<dev_t, ino_t>, RememberedNames> folders;
    std::size_t bytes = 0;
};

NameMemory& name_memory() {
    static NameMemory memory;
    return memory;
}

std::vector<DosNamePair> pairs_of(const RememberedNames& remembered) {
    std::vector<DosNamePair> pairs;
    const std::string_view all = remembered.pairs;
    for (std::size_t at = 0; at < all.size();) {
        const std::size_t host_end = all.find('\0', at);
        const std::size_t dos_end = all.find('\0', host_end + 1);
        pairs.push_back({all.substr(at, host_end - at), all.substr(host_end + 1, dos_end - host_end - 1)});
        at = dos_end + 1;
    }
    return pairs;
}

// `before` and the new names of `host_names` merged, in byte order of the host names.
std::string merged_pairs(const std::vector<DosNamePair>& before,
                         const std::vector<std::string_view>& host_names,
                         const std::vector<std::string>& dos_names) {
    const auto merge = [&](auto&& take) {
        std::size_t b = 0;
        for (std::size_t i = 0; i < host_names.size(); ++i) {
            for (; b < before.size() && before[b].host < host_names[i]; ++b)
                take(before[b].host, before[b].dos);
            if (b < before.size() && before[b].host == host_names[i]) ++b;
            take(host_names[i], dos_names[i]);
        }
        for (; b < before.size(); ++b) take(before[b].host, before[b].dos);
    };
    // Sized first and then filled by copies: this runs for every folder read with an alias.
    std::size_t size = 0;
    merge([&size](std::string_view host, std::string_view dos) { size += host.size() + dos.size() + 2; });
    std::string pairs(size, '\0');
    char* at = pairs.data();
    merge([&at](std::string_view host, std::string_view dos) {
        at = std::copy(host.begin(), host.end(), at) + 1;
        at = std::copy(dos.begin(), dos.end(), at) + 1;
    });
    return pairs;
}

// The DOS names of a folder's host names (in byte order): as handed out before in this run where
// the folder is remembered, and remembered from now on where they could move.
std::vector<std::string> names_remembered(dev_t device, ino_t inode,
                                          const std::vector<std::string_view>& host_names) {
    NameMemory& memory = name_memory();
    const auto found = memory.folders.find({device, inode});
    if (found == memory.folders.end()) {
        std::vector<std::string> dos_names = dos_names_for_folder(host_names);
        const bool may_move = std::any_of(dos_names.begin(), dos_names.end(), [](const std::string& name) {
            return name.find('~') != std::string::npos;
        });
        if (!may_move || memory.folders.size() >= remembered_folders_max) return dos_names;
        std::string pairs = merged_pairs({}, host_names, dos_names);
        if (memory.bytes + pairs.size() > remembered_bytes_max) return dos_names;
        memory.bytes += pairs.size();
        memory.folders[{device, inode}].pairs = std::move(pairs);
        return dos_names;
    }
    RememberedNames& remembered = found->second;
    const std::vector<DosNamePair> before = pairs_of(remembered);
    std::vector<std::string> dos_names = dos_names_for_folder(host_names, before);
    std::string pairs = merged_pairs(before, host_names, dos_names);
    if (pairs.size() != remembered.pairs.size() &&
        memory.bytes - remembered.pairs.size() + pairs.size() <= remembered_bytes_max) {
        memory.bytes = memory.bytes - remembered.pairs.size() + pairs.size();
        remembered.pairs = std::move(pairs);
    }
    return dos_names;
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
    if (entry.host_name[0] == '.' && entry.dos_name != "." && entry.dos_name != "..")
        entry.attrib |= dos_attr::hidden;
    stamp(st.st_mtim.tv_sec, entry.date, entry.time);
}

// The folder's own names, without "." and "..", into `store` (each ended by a NUL); `order`
// gets where each starts, in byte order of the names. False when the folder cannot be read.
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
        if (dos_names_equal(entry.dos_name, dos_name)) return &entry;
    }
    return nullptr;
}

const DosEntry* DosListing::find_host(std::string_view host_name) const {
    for (const DosEntry& entry : entries) {
        if (host_name == entry.host_name) return &entry;
    }
    return nullptr;
}

void dos_stamp(std::time_t when, uint16_t& date, uint16_t& time) {
    local_days().follow_zone();
    stamp(when, date, time);
}

std::shared_ptr<const DosListing> dos_listing_read(int folder_fd, bool is_root) {
    struct stat folder_st {};
    if (fstat(folder_fd, &folder_st) != 0) return nullptr;
    auto listing = std::make_shared<DosListing>();
    listing->device = folder_st.st_dev;
    listing->inode = folder_st.st_ino;
    listing->mtime_ns = to_ns(folder_st.st_mtim);
    listing->read_at_ns = now_ns();
    local_days().follow_zone();

    std::vector<uint32_t> order;
    if (!read_names(folder_fd, listing->host_names, order)) return nullptr;
    const char* store = listing->host_names.c_str();
    std::vector<std::string_view> views;
    views.reserve(order.size());
    for (uint32_t at : order) views.emplace_back(store + at);
    std::vector<std::string> dos_names = names_remembered(listing->device, listing->inode, views);

    listing->entries.reserve(order.size() + 2);
    if (!is_root) {
        for (const char* dots : {".", ".."}) {
            DosEntry& entry = listing->entries.emplace_back();
            entry.host_name = dots;
            entry.dos_name = dots;
            fill_from_stat(entry, folder_st);
        }
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        DosEntry entry;
        entry.host_name = store + order[i];
        entry.dos_name = std::move(dos_names[i]);
        struct stat st {};
        if (fstatat(folder_fd, entry.host_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            fill_from_stat(entry, st);
        } else if (errno == ENOENT) {
            continue;  // gone since the names were read
        } else {
            // Named but not statable (a folder we may read but not search): an empty file.
            st = {};
            st.st_mode = S_IFREG | S_IWUSR;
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
            return (e.attrib & dos_attr::directory) != 0 && e.dos_name != "." && e.dos_name != "..";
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
    name_memory() = NameMemory{};
    // A kept listing bears names from the memory just forgotten.
    cache().clear();
}

}  // namespace vantro::platform
