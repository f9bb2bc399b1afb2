// The read-ahead's workers, the folders they read in the walk's order, the window that bounds
// them, and the split of a large folder's statuses among them.
#include "platform/dos/dos_read_ahead.h"

#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <map>
#include <system_error>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "platform/dos/dos_control.h"
#include "platform/dos/dos_descriptors.h"
#include "platform/dos/dos_path_cache.h"
#include "platform/dos/dos_state.h"
#include "platform/dos/dos_watches.h"
#include "platform/platform.h"

namespace vantro::platform {

namespace {

// Where a folder comes in the walk: the index of its entry in each listing from the walk's first
// folder down, compared as the pre-order compares them. Each folder adds one step to its parent's
// steps, which it shares, so that a folder of any depth costs the same, and two folders near each
// other in the tree compare in the few steps up to where their paths part.
class WalkOrder {
public:
    WalkOrder() = default;  // the walk's first folder
    WalkOrder(const WalkOrder& other) : last_(other.last_) { hold(last_); }
    WalkOrder& operator=(const WalkOrder& other) {
        hold(other.last_);
        release(last_);
        last_ = other.last_;
        return *this;
    }
    WalkOrder(WalkOrder&& other) noexcept : last_(std::exchange(other.last_, nullptr)) {}
    WalkOrder& operator=(WalkOrder&& other) noexcept {
        if (this != &other) {
            release(last_);
            last_ = std::exchange(other.last_, nullptr);
        }
        return *this;
    }
    ~WalkOrder() { release(last_); }

    // The order of the entry `index` of this folder's listing. Throws std::bad_alloc.
    WalkOrder below(uint32_t index) const {
        WalkOrder child;
        child.last_ = new Step{{1}, last_, index, depth() + 1};
        hold(last_);
        return child;
    }
    // True when this is the folder at `prefix` or one below it.
    bool within(const WalkOrder& prefix) const {
        if (depth() < prefix.depth()) return false;
        const Step* step = last_;
        while (depth_of(step) > prefix.depth()) step = step->above;
        return compare_at_one_depth(step, prefix.last_) == 0;
    }
    friend bool operator<(const WalkOrder& a, const WalkOrder& b) { return compare(a, b) < 0; }

private:
    // Owned by the orders that end in it and the steps below it; any thread may let it go.
    struct Step {
        std::atomic<uint32_t> owners;
        Step* above;
        uint32_t index;
        uint32_t depth;
    };
    static void hold(Step* step) {
        if (step != nullptr) step->owners.fetch_add(1, std::memory_order_relaxed);
    }
    // One owner fewer: a step left with none is freed, and so on up, step by step (never by
    // recursion, however deep the chain that goes at once).
    static void release(Step* step) {
        while (step != nullptr && step->owners.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            Step* above = step->above;
            delete step;
            step = above;
        }
    }
    static uint32_t depth_of(const Step* step) { return step != nullptr ? step->depth : 0; }
    uint32_t depth() const { return depth_of(last_); }
    // Below 0 when `a` comes first, of two orders as deep as each other (pre: their depths are
    // equal, so that both reach the first folder together): the step nearest the top where they
    // differ decides.
    static int compare_at_one_depth(const Step* a, const Step* b) {
        int order = 0;
        for (; a != b; a = a->above, b = b->above)
            if (a->index != b->index) order = a->index < b->index ? -1 : 1;
        return order;
    }
    // A folder comes before everything below it; else where their paths part decides.
    static int compare(const WalkOrder& a, const WalkOrder& b) {
        const Step* x = a.last_;
        const Step* y = b.last_;
        while (depth_of(x) > depth_of(y)) x = x->above;
        while (depth_of(y) > depth_of(x)) y = y->above;
        if (const int parted = compare_at_one_depth(x, y); parted != 0) return parted;
        return a.depth() < b.depth() ? -1 : a.depth() > b.depth() ? 1 : 0;
    }

    Step* last_ = nullptr;  // null for the walk's first folder
};

// Folders read and not yet taken by the walk, per worker (and never fewer than this in all):
// enough to keep every worker busy while the walk takes the next, few enough that memory and
// descriptors stay within a small multiple of the one-threaded walk's.
constexpr std::size_t window_per_worker = 16;
constexpr std::size_t window_least = 64;
// Each folder of the window may hold up to this many descriptors at once: its own, one let go
// and not yet closed, one its path let go.
constexpr std::size_t descriptors_a_folder = 3;
// With room for fewer folders than this, the walk reads alone.
constexpr std::size_t window_smallest = 4;
// What a thread may open of its own as it ends.
constexpr std::size_t descriptors_a_thread = 2;
// The statuses of a large folder go to the workers in parts of this many entries.
constexpr std::size_t split_part = 512;
// Room in the window for this many folders wakes one worker waiting for it.
constexpr std::size_t room_a_worker = 32;
// Ready folders next in the walk's order handed to the walk with the one it takes, so that it takes
// them without the lock: at most this many, and an eighth of the window.
constexpr std::size_t handed_most = 16;
// A worker tries the read-ahead's lock this many times before it sleeps on it.
constexpr int tries_before_sleeping = 1000;
// With processors to spare, the walk waiting for a folder being read looks this many times before
// it sleeps.
constexpr int looks_before_sleeping = 64;

// The processors this process may run on; 1 when the system does not say.
std::size_t processors_to_run_on() {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (sched_getaffinity(0, sizeof cpus, &cpus) != 0) return 1;
    return static_cast<std::size_t>(CPU_COUNT(&cpus));
}

// Threads started while one lives take no signal: the thread that started them answers every
// signal as it does when it runs alone.
class SignalsHeldForThreads {
public:
    SignalsHeldForThreads() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &before_);
    }
    ~SignalsHeldForThreads() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    SignalsHeldForThreads(const SignalsHeldForThreads&) = delete;
    SignalsHeldForThreads& operator=(const SignalsHeldForThreads&) = delete;

private:
    sigset_t before_;
};

// Each thread would otherwise get a malloc arena of its own, and their touched pages stay
// resident. Threads that share one wait on its lock (the walk's thread frees what workers read):
// in DOS mode 8 arenas took 0.90 of the time of 4 on the Linux-mode tree, but the program's peak on
// the bushy tree went from 8.0 to 8.1 MB, past the 8 MB it keeps within, so 4 it stays there. Linux
// mode's walk of a million files took 0.88 of its time with 16 for 2% more peak memory.
void cap_malloc_arenas(ListingNames naming) {
    mallopt(M_ARENA_MAX, naming == ListingNames::host ? 16 : 4);
}

// A descriptor table shared by threads waits a grace period of the kernel's (about ten
// milliseconds) each time it grows, with the opening thread blocked and the walk waiting on it;
// grown before the threads start, to hold `descriptors`, it never waits.
void grow_descriptor_table(std::size_t descriptors) {
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur < 2) return;
    const auto highest = static_cast<int>(std::min<rlim_t>({descriptors, files.rlim_cur, 1 << 20}) - 1);
    const HostFd root(open("/", O_PATH | O_CLOEXEC));
    if (!root.valid()) return;
    const HostFd placed(fcntl(root.get(), F_DUPFD_CLOEXEC, highest));
}

// The read-ahead's lock is held for a few map operations at a time by every thread, so a thread
// that finds it taken had better spin a moment than sleep: the futex calls of sleeping and waking
// cost more than the work it waits for. (glibc's adaptive kind, set on `fresh` before it is first
// locked; std::condition_variable waits on it as on any.)
void spin_before_sleeping(std::mutex& fresh) {
    pthread_mutexattr_t brief;
    pthread_mutexattr_init(&brief);
    pthread_mutexattr_settype(&brief, PTHREAD_MUTEX_ADAPTIVE_NP);
    pthread_mutex_init(fresh.native_handle(), &brief);
    pthread_mutexattr_destroy(&brief);
}

// Takes `lock`'s mutex, trying again a while before sleeping on it: every worker takes it once a
// folder, for a moment, and the adaptive kind gives up (and sleeps, to be woken) sooner than the
// holder lets it go when many wait.
void lock_soon(std::unique_lock<std::mutex>& lock) {
    for (int tries = 0; tries < tries_before_sleeping; ++tries) {
        if (lock.try_lock()) return;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    lock.lock();
}

// A thread more in `threads`, for a reading of `naming`; false when the system has none to give,
// or no memory for it.
template <class... Args>
bool start_thread(ListingNames naming, std::vector<std::thread>& threads, Args&&... args) {
    cap_malloc_arenas(naming);
    try {
        threads.emplace_back(std::forward<Args>(args)...);
        return true;
    } catch (const std::system_error&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The statuses of one large folder read outside a walk (a file list's search): split over
// threads that live for that folder alone.
class PassingSplit final : public WorkSplit {
public:
    void run(std::size_t count, const std::function<void(std::size_t, std::size_t)>& part,
             const std::function<void()>& meanwhile) override;
};

// A split's `meanwhile`, whatever it throws kept until the other threads are done with the split.
std::exception_ptr run_meanwhile(const std::function<void()>& meanwhile) {
    if (!meanwhile) return nullptr;
    try {
        meanwhile();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

}  // namespace

struct AheadFolder {
    enum class State { queued, reading, ready, failed, let_go };

    // Set when it is queued, never changed after.
    WalkOrder order;
    std::shared_ptr<const FolderFd> parent;       // the folder above, open
    std::shared_ptr<const DosListing> above;    // the listing that names it, which holds its name
    const char* host_name = "";                 // in `above`'s names
    uint32_t index = 0;                         // of its entry in `above`
    std::size_t path_length = 0;                // of its DOS path, as the first naming gives it
    uint64_t mounts_seen = 0;

    // Changed under the read-ahead's lock; read without it only by the walk looking for it.
    std::atomic<State> state = State::queued;
    std::shared_ptr<const FolderFd> handle;
    struct stat opened {};
    std::shared_ptr<DosListing> listing;
};

class ReadAhead final : public WorkSplit {
public:
    // Up to `workers`, each started once there is work for it, so that a scan of a few folders
    // starts few threads or none; at most `window` folders read and not yet taken.
    ReadAhead(std::size_t workers, std::size_t window, ListingNames naming, const ListingWork& clock)
        : naming_(naming), window_(window), window_most_(window), workers_most_(workers),
          fixed_now_ns_(clock.fixed_now_ns), tick_ns_(clock.tick_ns), processors_(processors_to_run_on()),
          mounts_(dos_mount_changes()) {
        workers_.reserve(workers);
        spin_before_sleeping(mutex_);
    }

    ~ReadAhead() { stop(); }

    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    bool take(const std::shared_ptr<const DosListing>& listing, const DosEntry& entry, AheadTaken& taken);
    void expand(const std::shared_ptr<AheadFolder>& place, const std::shared_ptr<const FolderFd>& folder,
                const std::shared_ptr<const DosListing>& listing, std::size_t path_length);
    void run(std::size_t count, const std::function<void(std::size_t, std::size_t)>& part,
             const std::function<void()>& meanwhile) override;
    // The walk's thread: what its path let go, to be closed and freed by a worker; here and now
    // once the read-ahead has stopped, or past as many as the window holds, so that what it holds
    // open stays bounded however long the walk goes on without its folders.
    void leave(std::shared_ptr<const void> dropped) {
        if (stopped_) return;
        if (left_.size() >= window_most_ + workers_most_) left_.clear();
        keep(left_, std::move(dropped));
    }
    // The walk's thread: the workers ended, and everything read ahead let go and freed, so that
    // the walk goes on alone with every descriptor and byte the read-ahead held. True when it was
    // reading ahead until now.
    bool stop();

private:
    // A ready folder taken out of the read-ahead for the walk, which takes it without the lock.
    // It stays in the window's count until the walk next holds the lock.
    struct Handed {
        std::shared_ptr<AheadFolder> folder;
        std::shared_ptr<const FolderFd> handle;
        std::shared_ptr<DosListing> listing;
    };

    // One large folder's statuses being read in parts. In splits_ while a part is left to take;
    // the caller of run leaves it once no part is left and none is running.
    struct Split {
        const std::function<void(std::size_t, std::size_t)>* part;
        std::size_t count;
        std::size_t next = 0;
        std::size_t running = 0;
        std::exception_ptr failed;  // the first part's failure, thrown on by the caller of run
    };
    using Key = std::pair<const DosListing*, uint32_t>;
    struct ByOrder {
        bool operator()(const AheadFolder* a, const AheadFolder* b) const { return a->order < b->order; }
    };
    // The subfolders of one folder, made without the lock and spliced in under it.
    struct Batch {
        std::map<WalkOrder, std::shared_ptr<AheadFolder>> folders;
        std::set<AheadFolder*, ByOrder> queued;
        std::map<Key, AheadFolder*> by_entry;
    };
    using Released = std::vector<std::shared_ptr<const void>>;

    void serve(std::unique_ptr<ListingWork> work);
    void serve_with(ListingWork& work);
    // One folder as a worker read it.
    struct Reading {
        std::shared_ptr<const FolderFd> handle;
        struct stat opened {};
        std::shared_ptr<DosListing> listing;  // null when it could not be read
        Batch below;
        // Not read for want of descriptors or memory: the walk reads it, and fewer are read ahead.
        bool short_of_means = false;
    };
    Reading read(AheadFolder& folder, ListingReader& reader);
    void publish(AheadFolder& folder, Reading& reading);
    bool take_part(std::unique_lock<std::mutex>& lock, Split& split);
    void leave_split(std::unique_lock<std::mutex>& lock, Split& split);
    Batch batch_below(const WalkOrder& order, const std::shared_ptr<const FolderFd>& folder,
                      const std::shared_ptr<const DosListing>& listing, std::size_t path_length) const;
    void queue(Batch& batch, bool reader_goes_on);
    void let_go_before(const WalkOrder& order);
    void let_go_below(const WalkOrder& order);
    void let_go(std::map<WalkOrder, std::shared_ptr<AheadFolder>>::iterator at);
    // The walk's thread: the folder of `key`, if handed to it before; those before it, which the
    // walk has passed, let go.
    bool take_handed(const Key& key, AheadTaken& taken);
    // The walk's thread: the handed folders before `order` (and with `below`, those below it) let go.
    void drop_handed(const WalkOrder& order, bool below);
    // Under the lock, on the walk's thread: the ready folders next in order handed to it.
    void hand_ready();
    // Under the lock: as many idle workers to wake as there is new work for, and no more, so that
    // a folder queued does not wake them all. unlock_and_wake wakes them once the lock is let go,
    // so that none wakes only to find it still held.
    void wake(std::size_t work) {
        const std::size_t woken = std::min(work, idle_ - std::min(idle_, owed_));
        owed_ += woken;
        // Fewer workers when the system gives no more threads (or no memory for one): what none
        // reads, the walk does.
        for (std::size_t more = work - woken; more > 0 && !stopping_ && workers_.size() < workers_most_; --more) {
            std::unique_ptr<ListingWork> reader(new (std::nothrow) ListingWork);
            if (reader == nullptr) break;
            reader->fixed_now_ns = fixed_now_ns_;
            reader->tick_ns = tick_ns_;
            const SignalsHeldForThreads held;
            if (!start_thread(naming_, workers_, &ReadAhead::serve, this, std::move(reader))) break;
        }
    }
    // Lets the lock go, then wakes the workers owed.
    void unlock_and_wake(std::unique_lock<std::mutex>& lock) {
        std::size_t owed = std::exchange(owed_, 0);
        lock.unlock();
        for (; owed > 0; --owed) work_ready_.notify_one();
    }
    // The walk's thread: the lock, tried a while first where more than two processors share it
    // (on two, the walk trying took 1.04 of the time: the holder is more often waiting for one).
    void lock_for_walk(std::unique_lock<std::mutex>& lock) {
        if (processors_ > 2)
            lock_soon(lock);
        else
            lock.lock();
    }
    std::size_t room() const { return window_ - std::min(in_window_, window_); }
    void wake_for_room() {
        if (!queued_.empty()) wake(room());
    }
    // Under the lock, on the walk's thread: what the walk let go goes to the workers, which close
    // and free it after their next folder, so that the walk's thread does not; only past as many
    // as the window (the workers idle meanwhile) is it all freed here, into `released`, so that
    // the descriptors held stay bounded.
    void hand_over_released(Released& released) {
        move_into(released_, left_);
        if (released_.size() > window_) released.swap(released_);
    }
    // `dropped` kept in `list`, to be freed later; freed at once when there is no memory to keep it.
    static void keep(Released& list, std::shared_ptr<const void> dropped) {
        try {
            list.push_back(std::move(dropped));
        } catch (const std::bad_alloc&) {
        }
    }
    // Everything of `from` into `into`, `from` left empty; what there is no memory to move is
    // freed at once.
    static void move_into(Released& into, Released& from) {
        if (into.empty()) {
            into.swap(from);
            return;
        }
        try {
            into.insert(into.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
        } catch (const std::bad_alloc&) {
        }
        from.clear();
    }
    // Under the lock: fewer folders read ahead, after one could not be for want of descriptors or
    // memory (down to none: the walk then reads the rest itself).
    void shrink_window() { window_ = window_ / 2 < window_smallest ? 0 : window_ / 2; }

    const ListingNames naming_;
    std::size_t window_;  // under the lock
    const std::size_t window_most_;
    const std::size_t workers_most_;
    const std::optional<int64_t> fixed_now_ns_;  // the walk's clock, for every worker's readings
    const int64_t tick_ns_;
    const std::size_t processors_;
    std::vector<std::thread> workers_;  // started under the lock; joined once stopping_

    std::mutex mutex_;
    std::condition_variable work_ready_;   // a folder queued, a part to take, room in the window, the end
    std::condition_variable folder_done_;  // a folder read while the walk waits for one
    std::condition_variable split_done_;   // the last part of a split done
    std::size_t idle_ = 0;                 // workers waiting for work
    std::size_t owed_ = 0;                 // of them, to be woken once the lock is let go
    bool walk_waits_ = false;              // the walk waits for a folder being read
    bool stopping_ = false;
    bool stopped_ = false;                 // the walk's thread's: stop() has run
    bool started_ = false;                 // the walk's first folder has been expanded
    std::exception_ptr failure_;           // what ended a worker, for the walk's thread to throw
    std::atomic<uint64_t> mounts_;         // dos_mount_changes() as the walk last saw it
    std::size_t in_window_ = 0;            // folders being read or read, not yet taken
    std::map<WalkOrder, std::shared_ptr<AheadFolder>> folders_;  // every folder not taken or let go
    std::set<AheadFolder*, ByOrder> queued_;                     // those no worker has started
    std::map<Key, AheadFolder*> by_entry_;                       // every folder of folders_
    std::vector<Split*> splits_;
    Released released_;  // let go under the lock, to be freed (and closed) without it
    Released left_;      // the walk's thread's alone: what its path let go, for released_
    std::vector<Handed> handed_;    // the walk's thread's alone, in the walk's order
    std::size_t handed_next_ = 0;   // of handed_, the first not taken or let go
    std::size_t handed_done_ = 0;   // taken or let go since the lock was last held: out of the window
};

namespace {

// The DOS path of `entry`'s folder is that long, below a folder whose path is `path_length`.
std::size_t child_path_length(std::size_t path_length, const DosEntry& entry) {
    return path_length + entry.dos_name.length + 1;
}

}  // namespace

void ReadAhead::serve(std::unique_ptr<ListingWork> work) {
    try {
        serve_with(*work);
    } catch (...) {
        // What it could not deal with itself (a folder it could not read is given back before):
        // this worker ends, and the walk throws it at its next take or expand, never waiting for
        // a folder this worker was on. It is in no split: a part's failure stays with the split.
        {
            const std::lock_guard lock(mutex_);
            if (!failure_) failure_ = std::current_exception();
        }
        folder_done_.notify_all();
    }
}

void ReadAhead::serve_with(ListingWork& work) {
    NamingTables naming;
    LocalDays days;
    ListingReader reader{work, naming, days, true, this};
    // What this worker owes since it last let the lock go, paid without it: what to free (its
    // last reading among it), whom to wake, and whether the walk waits for what it read.
    Reading reading;
    Released released;
    bool walk_waits = false;
    const auto pay = [&](std::unique_lock<std::mutex>& lock) {
        move_into(released, released_);
        unlock_and_wake(lock);
        if (std::exchange(walk_waits, false)) folder_done_.notify_all();
        released.clear();
        reading = Reading{};
    };
    const auto owes = [&] {
        return walk_waits || owed_ > 0 || !released.empty() || !released_.empty() || reading.handle;
    };
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stopping_) return;
        const auto split = std::find_if(splits_.begin(), splits_.end(), [](const Split* s) { return s->next < s->count; });
        if (split != splits_.end()) {
            if (owes()) {
                pay(lock);
                lock_soon(lock);
                continue;
            }
            take_part(lock, **split);
            continue;
        }
        if (in_window_ < window_ && !queued_.empty()) {
            AheadFolder* folder = *queued_.begin();
            queued_.erase(queued_.begin());
            folder->state = AheadFolder::State::reading;
            ++in_window_;
            // The walk may let it go meanwhile; this keeps it alive until read.
            std::shared_ptr<AheadFolder> kept = folders_.at(folder->order);
            pay(lock);
            try {
                reading = read(*kept, reader);
            } catch (const std::bad_alloc&) {
                reading = Reading{};
                reading.short_of_means = true;
            }
            // Published and the next folder taken in one hold of the lock.
            lock_soon(lock);
            publish(*kept, reading);
            walk_waits = walk_waits_;
            keep(released, std::move(kept));
            continue;
        }
        if (owes()) {
            pay(lock);
            lock_soon(lock);
            continue;
        }
        ++idle_;
        work_ready_.wait(lock);
        --idle_;
    }
}

// Without the lock: opens and reads `folder`, and makes its subfolders ready to be queued.
ReadAhead::Reading ReadAhead::read(AheadFolder& folder, ListingReader& reader) {
    Reading reading;
    reading.handle = dos_open_folder_ahead(folder.parent, folder.host_name, O_RDONLY, reading.opened, workers_most_);
    if (reading.handle == nullptr) {
        reading.short_of_means = dos_short_of_descriptors(errno);
        return reading;
    }
    if (S_ISDIR(reading.opened.st_mode))
        reading.listing = dos_listing_read_with(reader, reading.handle->get(), false, ListingDetail::status,
                                                &reading.opened, naming_);
    // Linux mode's walk takes a folder as one reading of it: proven here, not on the walk's thread.
    struct stat after {};
    if (reading.listing && naming_ == ListingNames::host && fstat(reading.handle->get(), &after) == 0)
        reading.listing->read_whole = dos_listing_unchanged(*reading.listing, after, tick_ns_);
    if (reading.listing)
        reading.below = batch_below(folder.order, reading.handle, reading.listing, folder.path_length);
    return reading;
}

// Under the lock: what was read of `folder` (nothing, when its listing is null), for the walk.
void ReadAhead::publish(AheadFolder& folder, Reading& reading) {
    if (reading.short_of_means) shrink_window();
    if (folder.state == AheadFolder::State::let_go) return;
    if (!reading.listing) {
        folder.state = AheadFolder::State::failed;
        --in_window_;
        return;
    }
    folder.state = AheadFolder::State::ready;
    folder.handle = std::move(reading.handle);
    folder.opened = reading.opened;
    folder.listing = std::move(reading.listing);
    queue(reading.below, true);
}

// Without the lock: the subfolders of `listing`, the folder at `order` open as `folder`, made
// ready to be queued, so that the lock is held only to splice them in.
ReadAhead::Batch ReadAhead::batch_below(const WalkOrder& order, const std::shared_ptr<const FolderFd>& folder,
                                        const std::shared_ptr<const DosListing>& listing,
                                        std::size_t path_length) const {
    Batch batch;
    const uint64_t mounts = mounts_.load();
    const auto& entries = listing->entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const DosEntry& entry = entries[i];
        if (!entry.status_pending || entry.type != S_IFDIR || entry.is_dots()) continue;
        const std::size_t length = child_path_length(path_length, entry);
        // DOS does not reach it, so the walk will not ask for it.
        if (naming_ == ListingNames::dos && length > dos_dir_path_max) continue;
        auto child = std::make_shared<AheadFolder>();
        child->order = order.below(static_cast<uint32_t>(i));
        child->parent = folder;
        child->above = listing;
        child->host_name = entry.host_name;
        child->index = static_cast<uint32_t>(i);
        child->path_length = length;
        child->mounts_seen = mounts;
        AheadFolder* raw = child.get();
        batch.queued.insert(raw);
        batch.by_entry.emplace(Key{listing.get(), raw->index}, raw);
        batch.folders.emplace(raw->order, std::move(child));
    }
    return batch;
}

// Under the lock: `batch` spliced in (no allocation), but for a folder already there. A worker
// that read the folder above (`reader_goes_on`) takes the first of them itself, so one fewer is
// woken for them.
void ReadAhead::queue(Batch& batch, bool reader_goes_on) {
    folders_.merge(batch.folders);
    for (const auto& [order, left] : batch.folders) {
        batch.queued.erase(left.get());
        batch.by_entry.erase(Key{left->above.get(), left->index});
    }
    const std::size_t queued = batch.queued.size();
    queued_.merge(batch.queued);
    by_entry_.merge(batch.by_entry);
    wake(queued - std::min<std::size_t>(queued, reader_goes_on ? 1 : 0));
}

void ReadAhead::let_go(std::map<WalkOrder, std::shared_ptr<AheadFolder>>::iterator at) {
    AheadFolder& folder = *at->second;
    if (folder.state == AheadFolder::State::queued) queued_.erase(&folder);
    if (folder.state == AheadFolder::State::reading || folder.state == AheadFolder::State::ready) --in_window_;
    folder.state = AheadFolder::State::let_go;
    by_entry_.erase(Key{folder.above.get(), folder.index});
    // Closed and freed once the lock is let go.
    keep(released_, std::move(folder.handle));
    keep(released_, std::move(folder.listing));
    keep(released_, std::move(at->second));
    folders_.erase(at);
}

// Under the lock: every folder the walk has passed.
void ReadAhead::let_go_before(const WalkOrder& order) {
    while (!folders_.empty() && folders_.begin()->first < order) let_go(folders_.begin());
}

// Under the lock: every folder below the one at `order`.
void ReadAhead::let_go_below(const WalkOrder& order) {
    for (auto at = folders_.upper_bound(order); at != folders_.end() && at->first.within(order);)
        let_go(at++);
}

bool ReadAhead::take(const std::shared_ptr<const DosListing>& listing, const DosEntry& entry, AheadTaken& taken) {
    const auto index = static_cast<uint32_t>(&entry - listing->entries.data());
    if (index >= listing->entries.size()) return false;
    mounts_ = dos_mount_changes();
    if (take_handed(Key{listing.get(), index}, taken)) return true;
    Released released;  // let go once the lock is
    std::unique_lock lock(mutex_, std::defer_lock);
    lock_for_walk(lock);
    in_window_ -= std::exchange(handed_done_, 0);
    if (failure_) std::rethrow_exception(failure_);
    const auto found = by_entry_.find(Key{listing.get(), index});
    if (found == by_entry_.end()) {
        if (!queued_.empty()) wake(room() / room_a_worker);
        unlock_and_wake(lock);
        return false;
    }
    const auto at = folders_.find(found->second->order);
    std::shared_ptr<AheadFolder> folder = at->second;
    drop_handed(folder->order, false);
    let_go_before(folder->order);
    if (folder->state == AheadFolder::State::queued) {
        // Not started: the walk reads it now, sooner than a worker could.
        queued_.erase(folder.get());
        folder->state = AheadFolder::State::failed;
    }
    if (folder->state == AheadFolder::State::reading && naming_ == ListingNames::host &&
        workers_.size() + 1 < processors_) {
        // A folder is read in microseconds, and a processor is free for the walk to look again
        // meanwhile: cheaper than sleeping and being woken (a chain of folders is read so, one
        // after another). With no processor to spare it would take the worker's.
        lock.unlock();
        for (int look = 0; look < looks_before_sleeping && folder->state == AheadFolder::State::reading; ++look)
            sched_yield();
        lock.lock();
    }
    walk_waits_ = true;
    folder_done_.wait(lock, [this, &folder] { return folder->state != AheadFolder::State::reading || failure_; });
    walk_waits_ = false;
    if (failure_) std::rethrow_exception(failure_);
    taken.place = folder;
    const bool ready = folder->state == AheadFolder::State::ready;
    if (ready) {
        taken.handle = std::move(folder->handle);
        taken.opened = folder->opened;
        taken.mounts_seen = folder->mounts_seen;
        taken.listing = std::move(folder->listing);
    }
    // Taken: no longer the read-ahead's, though its subfolders stay queued by their order.
    let_go(folders_.find(folder->order));
    if (ready) hand_ready();
    // Workers waiting for room are woken one for each several folders of room, not one a folder
    // taken: a worker woken reads on while there is room, and each wake costs the walk a call.
    if (!queued_.empty()) wake(room() / room_a_worker);
    hand_over_released(released);
    unlock_and_wake(lock);
    return ready;
}

void ReadAhead::expand(const std::shared_ptr<AheadFolder>& place, const std::shared_ptr<const FolderFd>& folder,
                       const std::shared_ptr<const DosListing>& listing, std::size_t path_length) {
    // A folder the read-ahead does not know, once the walk has begun, is left alone; decided before
    // anything is built for it (only the walk's thread touches started_).
    if (stopped_ || (place == nullptr && started_)) return;
    mounts_ = dos_mount_changes();
    Batch below;
    try {
        below = batch_below(place != nullptr ? place->order : WalkOrder{}, folder, listing, path_length);
    } catch (const std::bad_alloc&) {
        // No memory to queue them: the walk reads them itself.
        below = Batch{};
    }
    if (place != nullptr) drop_handed(place->order, true);
    Released released;  // let go once the lock is
    std::unique_lock lock(mutex_, std::defer_lock);
    lock_for_walk(lock);
    in_window_ -= std::exchange(handed_done_, 0);
    if (failure_) std::rethrow_exception(failure_);
    const bool full = in_window_ >= window_;
    if (place != nullptr) let_go_below(place->order);
    started_ = true;
    queue(below, false);
    if (full) wake_for_room();
    hand_over_released(released);
    unlock_and_wake(lock);
}

bool ReadAhead::take_handed(const Key& key, AheadTaken& taken) {
    for (std::size_t i = handed_next_; i < handed_.size(); ++i) {
        AheadFolder& folder = *handed_[i].folder;
        if (folder.above.get() != key.first || folder.index != key.second) continue;
        drop_handed(folder.order, false);
        Handed& handed = handed_[handed_next_++];
        taken.place = std::move(handed.folder);
        taken.handle = std::move(handed.handle);
        taken.opened = taken.place->opened;
        taken.mounts_seen = taken.place->mounts_seen;
        taken.listing = std::move(handed.listing);
        ++handed_done_;
        return true;
    }
    return false;
}

void ReadAhead::drop_handed(const WalkOrder& order, bool below) {
    const auto dropped = [&](const AheadFolder& folder) {
        return folder.order < order || (below && folder.order.within(order));
    };
    for (std::size_t i = handed_next_; i < handed_.size() && dropped(*handed_[i].folder); ++i) {
        // Closed and freed by a worker, as what the walk's path lets go.
        Handed& handed = handed_[handed_next_++];
        keep(left_, std::move(handed.handle));
        keep(left_, std::move(handed.listing));
        keep(left_, std::move(handed.folder));
        ++handed_done_;
    }
}

void ReadAhead::hand_ready() {
    // Only once every folder handed before is taken or let go: they are then one run in order.
    if (handed_next_ < handed_.size()) return;
    handed_.clear();
    handed_next_ = 0;
    const std::size_t most = std::min(handed_most, window_ / 8);
    // Room for the whole run first, so that no folder is moved out and then lost to a failed push.
    try {
        handed_.reserve(most);
    } catch (const std::bad_alloc&) {
        return;
    }
    while (handed_.size() < most && !folders_.empty() &&
           folders_.begin()->second->state == AheadFolder::State::ready) {
        const auto at = folders_.begin();
        AheadFolder& folder = *at->second;
        handed_.push_back(Handed{at->second, std::move(folder.handle), std::move(folder.listing)});
        // Out of the read-ahead's lists, but in the window's count until the walk is done with it.
        folder.state = AheadFolder::State::let_go;
        by_entry_.erase(Key{folder.above.get(), folder.index});
        folders_.erase(at);
    }
}

// Under the lock: one part of `split` taken and read without the lock. After a part failed, no
// more are taken: its caller throws what failed, and the rest would not be wanted.
bool ReadAhead::take_part(std::unique_lock<std::mutex>& lock, Split& split) {
    if (split.next >= split.count) return false;
    const std::size_t begin = split.next;
    const std::size_t end = std::min(split.count, begin + split_part);
    split.next = end;
    if (split.next >= split.count) std::erase(splits_, &split);
    ++split.running;
    lock.unlock();
    std::exception_ptr failed;
    try {
        (*split.part)(begin, end);
    } catch (...) {
        failed = std::current_exception();
    }
    lock.lock();
    if (failed && !split.failed) {
        split.failed = failed;
        if (split.next < split.count) std::erase(splits_, &split);
        split.next = split.count;
    }
    if (--split.running == 0 && split.next >= split.count) split_done_.notify_all();
    return true;
}

void ReadAhead::run(std::size_t count, const std::function<void(std::size_t, std::size_t)>& part,
                    const std::function<void()>& meanwhile) {
    Split split{&part, count, 0, 0, nullptr};
    std::exception_ptr failed;
    std::unique_lock lock(mutex_);
    if (count > 0) splits_.push_back(&split);
    // However this ends, the split (on this stack) is left only once no worker is in it.
    try {
        wake((count + split_part - 1) / split_part);
        unlock_and_wake(lock);
        failed = run_meanwhile(meanwhile);
        lock.lock();
        while (take_part(lock, split)) {
        }
    } catch (...) {
        leave_split(lock, split);
        throw;
    }
    leave_split(lock, split);
    lock.unlock();
    if (failed) std::rethrow_exception(failed);
    if (split.failed) std::rethrow_exception(split.failed);
}

// The caller of run, done with `split`: no part of it to be taken any more, and none still
// running, once this returns (with the lock held).
void ReadAhead::leave_split(std::unique_lock<std::mutex>& lock, Split& split) {
    if (!lock.owns_lock()) lock.lock();
    if (split.next < split.count) std::erase(splits_, &split);
    split.next = split.count;
    split_done_.wait(lock, [&split] { return split.running == 0; });
}

bool ReadAhead::stop() {
    if (stopped_) return false;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_ready_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
    stopped_ = true;
    // Alone now: whatever the workers read and the walk did not take goes, with its descriptors.
    queued_.clear();
    by_entry_.clear();
    folders_.clear();
    released_.clear();
    left_.clear();
    handed_.clear();
    handed_next_ = 0;
    handed_done_ = 0;
    in_window_ = 0;
    return true;
}

void PassingSplit::run(std::size_t count, const std::function<void(std::size_t, std::size_t)>& part,
                       const std::function<void()>& meanwhile) {
    std::atomic<std::size_t> next{0};
    std::mutex failing;
    std::exception_ptr failed_part;  // the first, under `failing`
    const auto work = [&] {
        try {
            for (std::size_t begin; (begin = next.fetch_add(split_part)) < count;)
                part(begin, std::min(count, begin + split_part));
        } catch (...) {
            // No part more is taken, on any thread; the caller throws this once all are joined.
            next = count;
            const std::lock_guard hold(failing);
            if (!failed_part) failed_part = std::current_exception();
        }
    };
    const std::size_t parts = (count + split_part - 1) / split_part;
    // As they end together, each helper may take a couple of descriptors of its own: no more of
    // them than the descriptors left allow.
    const std::size_t threads_wanted = std::min(static_cast<std::size_t>(std::max(dos_scan_jobs(), 1)), parts);
    const std::size_t helpers = std::min(threads_wanted - std::min<std::size_t>(threads_wanted, 1),
                                         dos_descriptors_spare() / descriptors_a_thread);
    std::vector<std::thread> threads;
    {
        const SignalsHeldForThreads held;
        for (std::size_t i = 0; i < helpers && start_thread(dos_state().long_names ? ListingNames::host : ListingNames::dos, threads, work); ++i) {
        }
    }
    const std::exception_ptr failed = run_meanwhile(meanwhile);
    work();
    for (std::thread& thread : threads) thread.join();
    if (failed) std::rethrow_exception(failed);
    if (failed_part) std::rethrow_exception(failed_part);
}

WorkSplit* dos_read_ahead_split(WalkAhead* walk) {
    if (walk != nullptr) return &walk->split();
    // The processors are asked only once a folder is large enough to split, not at every listing.
    static PassingSplit passing;
    return &passing;
}

void dos_set_scan_jobs(int jobs) { dos_state().scan_jobs = std::max(jobs, 0); }

int dos_scan_jobs() {
    const int jobs = dos_state().scan_jobs;
    if (jobs > 0) return jobs;
    // A worker for each processor, as the walk's own thread mostly waits for them (on two
    // processors, one worker beside the walk is slower than the walk alone); on one, no worker.
    const auto processors = static_cast<int>(std::min<std::size_t>(processors_to_run_on(), 1 << 16));
    return processors > 1 ? processors + 1 : 1;
}

WalkAhead::WalkAhead() {
    static std::atomic<uint64_t> walks{0};
    serial_ = ++walks;
    DosState& state = dos_state();
    // The descriptors the process may still open: half for the walk's own path (a folder a level
    // of its depth), half for the folders read ahead, each of which may hold a few.
    const std::size_t spare = dos_descriptors_spare();
    const int jobs = dos_scan_jobs();
    const std::size_t window =
        jobs <= 1 ? 0
                  : std::min(std::max(window_least, static_cast<std::size_t>(jobs - 1) * window_per_worker),
                             spare / 2 / descriptors_a_folder);
    // No more workers than folders they may read at once; and as they end together (the walk
    // stopping them when descriptors run short), each may take a couple of its own (a sanitizer
    // checks the thread's state through a pipe), kept from the folders. With folders closed early
    // the descriptors have run short already, and no folder may be closed early while workers may
    // open below it (the walk stops them before it closes any): such a walk reads alone.
    const std::size_t workers = window < window_smallest || dos_folder_fds_closed_early() > 0
                                    ? 0
                                    : std::min(static_cast<std::size_t>(jobs - 1), window);
    dos_set_folder_fd_budget(spare - std::min(spare, descriptors_a_thread * workers));
    if (workers == 0) return;
    grow_descriptor_table(dos_folder_fds_open() + descriptors_a_folder * window + workers + 256);
    try {
        workers_ = std::make_unique<ReadAhead>(workers, window,
                                               state.long_names ? ListingNames::host : ListingNames::dos,
                                               state.listing);
    } catch (const std::bad_alloc&) {
        // No memory for the workers' lists: the walk reads alone.
    }
}

WalkAhead::~WalkAhead() = default;

bool WalkAhead::take(const std::shared_ptr<const DosListing>& listing, const DosEntry& entry, AheadTaken& taken) {
    return workers_ != nullptr && workers_->take(listing, entry, taken);
}

void WalkAhead::expand(const std::shared_ptr<AheadFolder>& place, const std::shared_ptr<const FolderFd>& folder,
                       const std::shared_ptr<const DosListing>& listing, std::size_t path_length) {
    if (workers_ != nullptr && listing != nullptr) workers_->expand(place, folder, listing, path_length);
}

bool WalkAhead::stop() { return workers_ != nullptr && workers_->stop(); }

void WalkAhead::leave(std::shared_ptr<const void> dropped) {
    if (workers_ != nullptr && dropped != nullptr) workers_->leave(std::move(dropped));
}

WorkSplit& WalkAhead::split() {
    if (workers_ != nullptr) return *workers_;
    return *dos_read_ahead_split();
}

ScanReadAhead::ScanReadAhead() : ahead_(new (std::nothrow) WalkAhead) {}

ScanReadAhead::~ScanReadAhead() = default;

}  // namespace vantro::platform
