// What benchmarks measure beside their own work: another command run to its end (du, the
// program itself), and a process's peak resident memory.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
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
