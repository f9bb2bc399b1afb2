// What benchmarks measure beside their own work: another command run to its end (du, gdu, the
// program itself), a cold cache for it, and a process's peak resident memory.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_figures.h"

extern char** environ;

namespace vantro::bench {

// The milliseconds `words` take, run with standard output to /dev/null until they end. A command
// that fails ends the benchmark with a message naming `who`.
inline double command_ms(const char* who, std::vector<std::string> words) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int status = 0;
    int rc = 0;
    const double ms = timed_ms([&] {
        pid_t pid = 0;
        rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        if (rc == 0 && ::waitpid(pid, &status, 0) != pid) rc = -1;
    });
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s: %s %s failed\n", who, words[0].c_str(), words.size() > 1 ? words[1].c_str() : "");
        std::exit(1);
    }
    return ms;
}

// The peers a program is measured against, by the name a benchmark is given: each one's command
// line without the tree, which comes last.
struct Peer {
    const char* name;
    const char* shown;  // in the benchmark's lines
    std::vector<std::string> words;
};

inline const std::vector<Peer>& peers() {
    static const std::vector<Peer> table{
        {"du", "du -sb", {"du", "-sb"}},
        // Non-interactive, no progress: the walk on every core it may run on, and its total.
        {"gdu", "gdu -n -p", {"gdu", "-n", "-p"}},
    };
    return table;
}

// The peer named `name`, or null.
inline const Peer* find_peer(std::string_view name) {
    for (const Peer& peer : peers())
        if (name == peer.name) return &peer;
    return nullptr;
}

// Writes back and drops the page cache, dentries and inodes, so that the next run reads the disk;
// only root may. Ends the benchmark with a message naming `who` when it cannot.
inline void drop_caches(const char* who) {
    ::sync();
    std::ofstream control("/proc/sys/vm/drop_caches");
    control << "3\n" << std::flush;
    if (!control) {
        std::fprintf(stderr, "%s: cannot drop the caches (/proc/sys/vm/drop_caches, root only)\n", who);
        std::exit(1);
    }
}

// VmHWM of the process `pid` ("self" for this one), in KiB; 0 when it cannot be read.
inline long peak_resident_kb(const std::string& pid) {
    std::ifstream status("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return 0;
}

}  // namespace vantro::bench
