// One host folder as DOS sees it: its entries in byte order of their host names, each with its
// DOS name and type, and, in a search's listing, its attributes, exact size and time, and DOS
// date and time words. A listing of host names (for the long-name services) makes no DOS names
// and no DOS words at all. A listing is read through an open folder (names, then fstatat
// relative to it; nothing is opened) and remembers the folder's device, inode and modification
// time as read just before its names, by which a later status call can prove it still good.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_local_time.h"
#include "platform/dos/dos_name_memory.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_naming_tables.h"
#include "platform/platform.h"

namespace vantro::platform {

struct DosEntry {
    const char* host_name = "";  // lives as long as the listing that holds the entry
    DosName dos_name;            // "." and ".." included, first, in every folder but a root; empty
                                 // in a listing of host names
    uint8_t attrib = 0;
    // A folder in a search's listing: its status is read only when the search returns it, by
    // opening it (the path into it that usually follows then opens nothing).
    bool status_pending = false;
    uint16_t time = 0;           // DOS words of write_time; 0 in a listing of host names
    uint16_t date = 0;
    mode_t type = 0;         // the host's S_IFMT bits, of the entry itself (a link is a link)
    int64_t size = 0;            // exact, as the host gives it; 0 for a folder
    int64_t write_time = 0;      // seconds since 1970
    ino_t inode = 0;         // from its status; in a listing of names, as listed
    ino_t listed_inode = 0;  // as the folder's names give it, which its status may not (a mount)
    // From its status, for disk usage: the space its blocks take (0 for a folder), and what tells
    // a file of several names: its link count and device (the kernel's device numbers are 32
    // bits), with `inode`. The fields fill what the ones above leave as padding, so that an entry
    // of a folder of a million stays 80 bytes.
    int64_t disk_size = 0;
    uint32_t links = 0;
    uint32_t device = 0;

    bool is_dots() const {
        return host_name[0] == '.' && (host_name[1] == '\0' || (host_name[1] == '.' && host_name[2] == '\0'));
    }
};

// How much of each entry a listing reads: names and types only (what a path needs), or every
// entry's status as well (what a search returns).
enum class ListingDetail { names, status };

// Which names a listing gives its entries: DOS names as well (the DOS services), or the host's
// alone (the long-name services, which need neither DOS names nor DOS words).
enum class ListingNames { dos, host };

// An entry a listing's file sums hold: a file (no folder, no dot entry) whose status was read.
inline bool in_file_sums(const DosEntry& entry) {
    return !entry.status_pending && (entry.attrib & dos_attr::directory) == 0 && !entry.is_dots();
}

struct DosListing {
    dev_t device = 0;
    ino_t inode = 0;
    int64_t mtime_ns = 0;
    int64_t size = 0;             // the folder's own st_size and blocks (in bytes) at the reading
    int64_t disk_size = 0;
    int64_t read_at_ns = 0;       // wall-clock time at which the names were read
    ListingDetail detail = ListingDetail::names;
    ListingNames naming = ListingNames::dos;
    bool names_may_move = false;  // an alias here is not remembered: any newcomer may move it
    // Read ahead of the walk, away from the DOS state: the DOS names are the folder's first
    // naming (`fresh_alias`: one of them holds an alias), until dos_listing_settle.
    bool names_pending = false;
    bool fresh_alias = false;
    // Read ahead of a Linux-mode walk: its folder's status after the reading proved it one whole
    // reading (as dos_listing_unchanged proves it), which that walk takes without proving again.
    bool read_whole = false;
    // A listing of statuses: its files (every entry that is neither a folder nor "." or "..",
    // and whose status was read), summed where the statuses were read, so that a walk can take a
    // folder's files at once. `linked`: one of them has several names, whose disk space only the
    // walk's order can count. Sums stop at INT64_MAX. Which entries they hold: in_file_sums.
    struct FileSums {
        int64_t count = 0;
        int64_t bytes = 0;
        int64_t disk = 0;
        bool linked = false;
    } files;
    NameBlock host_names;         // every host name; the entries point here
    std::vector<DosEntry> entries;

    // The entry whose DOS name is `dos_name` (case ignored), or null. The pointer lives as long
    // as the listing.
    const DosEntry* find(std::string_view dos_name) const;
    // The entry whose host name is exactly `host_name`, or null (by halving: the names are in
    // byte order after "." and "..").
    const DosEntry* find_host(std::string_view host_name) const;
};

// One name as read from a folder, with what sorts it: its first sixteen bytes as two big-endian
// numbers, so that most comparisons take one or two instructions.
struct ListedName {
    uint64_t prefix[2];
    uint32_t at;  // in the store
    uint16_t length;
    unsigned char type;
    ino_t inode;
};

// The tick of the coarse clock that folder times are taken from.
int64_t dos_coarse_clock_tick_ns();

// What reading folders keeps from one listing to the next: the working lists, so that a walk
// allocates them once, the clock a reading is dated by, and how many folders have been read.
// Each thread that reads folders has one of its own.
struct ListingWork {
    std::string store;  // the names of the folder being read, before they get a block of their own
    std::vector<ListedName> names;
    std::vector<std::string_view> views;  // into the listing being made
    std::vector<DosName> dos_names;
    std::vector<unsigned char> present;   // per entry, while its status is read: not gone since
    std::optional<int64_t> fixed_now_ns;  // a test's clock: every reading dated then
    int64_t tick_ns = dos_coarse_clock_tick_ns();
    std::size_t folders_read = 0;
};

// Runs part(begin, end) over the whole of [0, count), in parts that other threads may take, and
// returns once every part is done. The parts of one call never overlap. The calling thread runs
// `meanwhile` first, if given, while the other threads start on the parts.
class WorkSplit {
public:
    virtual void run(std::size_t count, const std::function<void(std::size_t, std::size_t)>& part,
                     const std::function<void()>& meanwhile = {}) = 0;

protected:
    ~WorkSplit() = default;
};

// How a thread reads folders: with its own working lists, naming tables and local days (the
// DOS date words are made where the statuses are read), and, off the walk's thread (`ahead`),
// without the DOS state (names left to dos_listing_settle). `split`, when given, spreads the
// statuses of a large folder.
struct ListingReader {
    ListingWork& work;
    NamingTables& naming;
    LocalDays& days;
    bool ahead = false;
    WorkSplit* split = nullptr;
    bool lazy_files = false;  // a file's status read only when a search returns it
};

// A folder whose statuses are spread over threads: at least this many entries.
inline constexpr std::size_t split_status_from = 2048;

// Reads the folder open as `folder_fd`, as dos_listing_read does, with `reader`'s means; in
// `reader.ahead`, for dos_listing_settle to finish on the walk's thread.
std::shared_ptr<DosListing> dos_listing_read_with(ListingReader& reader, int folder_fd, bool is_root,
                                                  ListingDetail detail, const struct stat* just_opened,
                                                  ListingNames naming);
// A listing read ahead made as the walk's thread would have read it: its DOS names from the
// names the run has handed out, and counted as a folder read.
void dos_listing_settle(DosListing& listing);
// The reader of the walk's thread, over the DOS state, splitting a large folder's statuses over
// `split` (null: as outside a walk).
ListingReader dos_listing_walk_reader(WorkSplit* split = nullptr);

// Reads the folder open as `folder_fd` afresh. Its entries keep the DOS names they were given
// when it was read before, since the last dos_listing_forget_names. `is_root` leaves out "." and
// "..". `just_opened` is the status of a folder opened a moment ago, whose offset is still at its
// start: then it is neither asked for its status again nor rewound. Null when the folder cannot
// be read.
// `lazy_files`: a file's status too is left for its search to read when it returns the file,
// as a folder's is (DOS mode, whose searches may stop at the 2,048th). `split`: as for
// dos_listing_walk_reader.
std::shared_ptr<const DosListing> dos_listing_read(int folder_fd, bool is_root,
                                                   ListingDetail detail = ListingDetail::status,
                                                   const struct stat* just_opened = nullptr,
                                                   ListingNames naming = ListingNames::dos, bool lazy_files = false,
                                                   WorkSplit* split = nullptr);
// Reads the status of `entry`, a file its listing left pending, in the folder open as
// `folder_fd`; false when it is gone since.
bool dos_entry_read_status(int folder_fd, DosEntry& entry, ListingNames naming);
// Fills `entry`'s type, attributes, size and times from `st`, its status, as a listing of
// `naming` holds them.
void dos_entry_fill_status(DosEntry& entry, const struct stat& st, ListingNames naming);
// True when `now`, a status of the listing's folder taken since, proves the listing still good:
// the same folder, the same modification time, and the names read after that time by more than
// the file system's timestamp granularity, so that no change may hide behind an unchanged time.
bool dos_listing_unchanged(const DosListing& listing, const struct stat& now);
// The same, off the walk's thread, with the clock's tick of the run given.
bool dos_listing_unchanged(const DosListing& listing, const struct stat& now, int64_t tick_ns);
// Forgets the DOS names folders have handed out, so that each folder is named afresh when next read.
void dos_listing_forget_names();

}  // namespace vantro::platform
