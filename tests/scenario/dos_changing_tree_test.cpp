// Folders swapped, replaced, moved and removed at random in a fixture tree, each change followed by
// opening folders through the DOS services and comparing each with a reading of the host at the
// same path: a folder kept open from an earlier path must never stand in for what the path holds
// now. Seeded, so that a run that finds a mismatch can be run again as it was.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/dos/dos_control.h"
#include "platform/platform.h"
#include "tests/support/headless_host.h"

namespace vantro::platform {
namespace {

using test_support::FixtureDir;
using test_support::HeadlessHost;
namespace fs = std::filesystem;
using Rows = std::vector<std::string>;

// The fixture's names are valid DOS names in lower case, so each entry's DOS name is its host name
// upper-cased, and both sort alike.
std::string upper(std::string name) {
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
}

std::string row(const std::string& dos_name, bool is_dir, long long size) {
    return dos_name + (is_dir ? " <DIR>" : ' ' + std::to_string(size));
}

// What a search of every entry should find in the host folder `folder`: readdir and lstat, by a
// way of its own.
Rows host_reading(const fs::path& folder, bool is_root) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return {};
    std::vector<std::string> names;
    while (const dirent* d = readdir(dir)) {
        const std::string name = d->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    Rows rows;
    if (!is_root) rows = {row(".", true, 0), row("..", true, 0)};
    for (const std::string& name : names) {
        struct stat st {};
        if (lstat((folder / name).c_str(), &st) == 0) rows.push_back(row(upper(name), S_ISDIR(st.st_mode), st.st_size));
    }
    return rows;
}

Rows dos_reading(const std::string& dos_folder) {
    Rows rows;
    FindRecord record;
    for (int rc = dos_find_first((dos_folder + "*.*").c_str(), 0x37, record); rc == 0; rc = dos_find_next(record))
        rows.push_back(row(record.name, (record.attrib & dos_attr::directory) != 0, record.size));
    return rows;
}

std::string joined(const Rows& rows) {
    std::string text;
    for (const std::string& r : rows) text += (text.empty() ? "" : ", ") + r;
    return "[" + text + "]";
}

// The tree and its changes. Every folder a step changes gets a time of its own, long past, so
// that a status call proves what it may and the walk does not depend on the machine's speed.
class ChangingTree {
public:
    ChangingTree(const fs::path& root, uint32_t seed) : root_(root), random_(seed) {
        for (int i = 0; i < 12; ++i) make_folder();
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        long_ago_ = now.tv_sec - 86400;
        for (const std::string& folder : folders()) dated(folder);
        dated("");
    }

    // One random change; what it touched, as paths from the root, into `touched`. Returns what
    // it did, for the messages.
    std::string change(std::vector<std::string>& touched) {
        ++step_;
        std::vector<std::string> all = folders();
        if (all.size() < 6) return make_folder(&touched);
        const std::string x = pick(all);
        switch (random_() % 5) {
        case 0: {
            std::string y = pick(all);
            if (y == x || inside(x, y) || inside(y, x)) return make_folder(&touched);
            fs::rename(root_ / x, root_ / "swap.tmp");
            fs::rename(root_ / y, root_ / x);
            fs::rename(root_ / "swap.tmp", root_ / y);
            touch({x, y}, touched);
            return "swap " + x + " and " + y;
        }
        case 1:
            fs::remove_all(root_ / x);
            fs::create_directory(root_ / x);
            add_files(x);
            touch({x}, touched);
            return "replace " + x;
        case 2: {
            all.push_back("");
            const std::string above = pick(all);
            const std::string name = free_name(above);
            const std::string to = above.empty() ? name : above + "/" + name;
            if (name.empty() || above == x || inside(x, above) || depth(to) > 3) return make_folder(&touched);
            fs::rename(root_ / x, root_ / to);
            touch({x, to}, touched);
            return "move " + x + " to " + to;
        }
        case 3:
            fs::remove_all(root_ / x);
            touch({x}, touched);
            return "remove " + x;
        default:
            return make_folder(&touched);
        }
    }

    std::vector<std::string> folders() const {
        std::vector<std::string> found;
        for (auto it = fs::recursive_directory_iterator(root_); it != fs::recursive_directory_iterator(); ++it) {
            if (it->is_directory() && !it->is_symlink()) found.push_back(fs::relative(it->path(), root_).string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    const std::string& pick(const std::vector<std::string>& from) { return from[random_() % from.size()]; }
    uint32_t next() { return static_cast<uint32_t>(random_()); }

private:
    static bool inside(const std::string& folder, const std::string& maybe_below) {
        return maybe_below.size() > folder.size() && maybe_below.compare(0, folder.size(), folder) == 0 &&
               maybe_below[folder.size()] == '/';
    }
    static std::size_t depth(const std::string& path) { return 1 + static_cast<std::size_t>(std::count(path.begin(), path.end(), '/')); }
    static std::string above(const std::string& path) {
        const std::size_t slash = path.rfind('/');
        return slash == std::string::npos ? "" : path.substr(0, slash);
    }

    // A name from a small set that `folder` does not hold yet; empty when it holds them all.
    std::string free_name(const std::string& folder) {
        static const char* const names[] = {"a", "b", "c", "d", "e"};
        const std::size_t first = random_() % 5;
        for (std::size_t i = 0; i < 5; ++i) {
            const std::string name = names[(first + i) % 5];
            if (!fs::exists(root_ / folder / name)) return name;
        }
        return "";
    }

    // Files found nowhere else, so that a folder shown in another's place shows other files.
    void add_files(const std::string& folder) {
        const int count = 1 + static_cast<int>(random_() % 2);
        for (int i = 0; i < count; ++i) {
            char name[sizeof "f-2147483648.txt"];  // room for any int
            std::snprintf(name, sizeof name, "f%04d.txt", ++files_made_);
            std::ofstream(root_ / folder / name) << std::string(static_cast<std::size_t>(files_made_ % 97), 'x');
        }
    }

    std::string make_folder(std::vector<std::string>* touched = nullptr) {
        std::vector<std::string> all = folders();
        all.push_back("");
        const std::string at = pick(all);
        const std::string name = free_name(at);
        const std::string path = at.empty() ? name : at + "/" + name;
        if (name.empty() || depth(path) > 3) return "nothing";
        fs::create_directory(root_ / path);
        add_files(path);
        if (touched != nullptr) touch({path}, *touched);
        return "make " + path;
    }

    void dated(const std::string& folder) {
        const timespec times[2] = {{0, UTIME_OMIT}, {long_ago_ + 2 * step_, 0}};
        utimensat(AT_FDCWD, (root_ / folder).c_str(), times, AT_SYMLINK_NOFOLLOW);
    }

    // The paths changed, the folders above them (whose names changed) and what now stands at
    // each path, all dated anew.
    void touch(std::initializer_list<std::string> paths, std::vector<std::string>& touched) {
        for (const std::string& path : paths) {
            touched.push_back(path);
            dated(above(path));
            if (fs::is_directory(root_ / path)) {
                for (auto it = fs::recursive_directory_iterator(root_ / path); it != fs::recursive_directory_iterator(); ++it)
                    if (it->is_directory()) dated(fs::relative(it->path(), root_).string());
                dated(path);
            }
        }
    }

    fs::path root_;
    std::mt19937 random_;
    long long long_ago_ = 0;
    long long step_ = 0;
    int files_made_ = 0;
};

std::string dos_path_of(const std::string& host_path) {
    std::string dos = "C:\\";
    for (char c : upper(host_path)) dos += c == '/' ? '\\' : c;
    return host_path.empty() ? dos : dos + "\\";
}

// The number of folders that did not show what the host holds, each one reported.
int mismatches_of_a_random_walk(const fs::path& root, uint32_t seed, int steps) {
    ChangingTree tree(root, seed);
    int mismatches = 0;
    const auto open_and_compare = [&](const std::string& path, int step, const std::string& what) {
        const Rows expected = host_reading(root / path, path.empty());
        const Rows shown = dos_reading(dos_path_of(path));
        if (shown == expected) return;
        ++mismatches;
        ADD_FAILURE() << "step " << step << " (" << what << "): " << dos_path_of(path) << "\n  host holds " << joined(expected)
                      << "\n  DOS shows  " << joined(shown);
    };
    for (const std::string& folder : tree.folders()) open_and_compare(folder, 0, "start");
    for (int step = 1; step <= steps; ++step) {
        std::vector<std::string> touched;
        const std::string what = tree.change(touched);
        // What a user might open next: the folder above a change (which reads it afresh), the
        // changed paths themselves, and any folder at all.
        std::vector<std::string> to_open;
        for (const std::string& path : touched) {
            const std::size_t slash = path.rfind('/');
            if (tree.next() % 2 == 0) to_open.push_back(slash == std::string::npos ? "" : path.substr(0, slash));
            to_open.push_back(path);
        }
        const std::vector<std::string> all = tree.folders();
        if (!all.empty()) to_open.push_back(tree.pick(all));
        for (const std::string& path : to_open) open_and_compare(path, step, what);
    }
    return mismatches;
}

class DosChangingTree : public ::testing::Test {
protected:
    HeadlessHost host;
    FixtureDir fixture;
};

constexpr uint32_t walk_seed = 20240917;
constexpr int walk_steps = 300;

TEST_F(DosChangingTree, EveryFolderOpenedShowsWhatItsPathHoldsNowWithWatches) {
    dos_set_watches_allowed(true);
    host.mount('C', fixture.path());
    EXPECT_EQ(mismatches_of_a_random_walk(fixture.path(), walk_seed, walk_steps), 0);
}

TEST_F(DosChangingTree, EveryFolderOpenedShowsWhatItsPathHoldsNowWithoutWatches) {
    dos_set_watches_allowed(false);
    host.mount('C', fixture.path());
    EXPECT_EQ(mismatches_of_a_random_walk(fixture.path(), walk_seed + 1, walk_steps), 0);
    EXPECT_EQ(dos_folders_watched(), 0u);
}

}  // namespace
}  // namespace vantro::platform
