// Opening the file list of a huge folder against that of a small one: the whole program in a
// pseudo-terminal on each folder's parent, from the Enter that opens the list to the list drawn
// and the program waiting for a key again, in paired rounds, and the processor time the program
// spent on it, beside the bare reading of the huge folder's names (getdents64 alone, the floor of
// any listing of it), and with --against the huge folder's in another build of the program. Each
// tree's first folder is the one opened.
// Usage: file_list_bench HUGE_TREE SMALL_TREE [rounds [--linux] [--against PROGRAM]].
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_figures.h"
#include "tests/support/pty/pty_session.h"

namespace {

using namespace std::chrono_literals;
using vantro::e2e::PtySession;

constexpr char dir_list_footer[] = "ENTER: View File List";
constexpr char linux_dir_list_footer[] = "ENTER: Files";
constexpr char file_list_footer[] = "ESC: Quit  ENTER: View File";

[[noreturn]] void give_up(PtySession& session, const char* what) {
    std::fprintf(stderr, "file_list_bench: %s; the screen:\n%s", what, session.dump().c_str());
    std::exit(1);
}

// The program (`program`, or the one built with the bench when empty) on `tree`, in Linux mode with
// `linux`, its selection on the tree's first folder.
std::unique_ptr<PtySession> start_on(const std::string& tree, bool linux, const std::string& program = "") {
    vantro::e2e::SessionOptions options;
    options.program = program;
    options.args = {tree};
    if (linux) options.args.insert(options.args.begin(), "--linux");
    auto session = std::make_unique<PtySession>(options);
    if (!session->wait_for_text(linux ? linux_dir_list_footer : dir_list_footer, 120s)) give_up(*session, "no directory list within 120 s");
    session->press({"Down"});
    if (!session->settle()) give_up(*session, "the directory list did not settle");
    return session;
}

// The processor time the program's main thread has run, in milliseconds (the scheduler's count,
// finer than the clock ticks of /proc/PID/stat).
double cpu_ms(const PtySession& session) {
    std::ifstream schedstat("/proc/" + std::to_string(session.pid()) + "/schedstat");
    double ns = 0;
    schedstat >> ns;
    return ns / 1e6;
}

// The first folder of `tree` by name, as the directory list shows it first below the tree.
std::string first_folder(const std::string& tree) {
    std::string first;
    for (const auto& entry : std::filesystem::directory_iterator(tree)) {
        const std::string path = entry.path().string();
        if (entry.is_directory() && !entry.is_symlink() && (first.empty() || path < first)) first = path;
    }
    if (first.empty()) {
        std::fprintf(stderr, "file_list_bench: %s has no folder\n", tree.c_str());
        std::exit(1);
    }
    return first;
}

// One reading of `folder`'s names and nothing else, in milliseconds.
double bare_reading_ms(const std::string& folder) {
    const auto start = std::chrono::steady_clock::now();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        std::perror("file_list_bench: opening the huge folder");
        std::exit(1);
    }
    alignas(dirent64) static char buffer[1 << 20];
    while (getdents64(fd, buffer, sizeof buffer) > 0) {
    }
    ::close(fd);
    return vantro::bench::ms_since(start);
}

struct Opening {
    double ms;      // from the Enter to the list drawn
    double cpu_ms;  // of that, the program's own
};

// One opening of the selected folder's file list; back in the directory list after it.
Opening open_list(PtySession& session) {
    const double cpu_before = cpu_ms(session);
    const auto start = std::chrono::steady_clock::now();
    session.press({"Enter"});
    if (!session.wait_for_text(file_list_footer, 60s)) give_up(session, "no file list within 60 s");
    const Opening opening{vantro::bench::ms_since(start), cpu_ms(session) - cpu_before};
    session.press({"Esc"});
    if (!session.wait_until([](PtySession& s) { return !s.screen_has(file_list_footer); }, 60s))
        give_up(session, "the file list did not close");
    return opening;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: file_list_bench HUGE_TREE SMALL_TREE [rounds [--linux] [--against PROGRAM]]\n");
        return 2;
    }
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    bool linux = false;
    std::string against;
    for (int next = 4; next < argc; ++next) {
        if (std::string(argv[next]) == "--linux") {
            linux = true;
        } else if (std::string(argv[next]) == "--against" && next + 1 < argc) {
            against = argv[++next];
        } else {
            std::fprintf(stderr, "file_list_bench: %s is no option (--linux, --against PROGRAM)\n", argv[next]);
            return 2;
        }
    }
    const auto huge = start_on(argv[1], linux);
    const auto small = start_on(argv[2], linux);
    const auto other = against.empty() ? nullptr : start_on(argv[1], linux, against);
    const std::string huge_folder = first_folder(argv[1]);
    std::vector<double> huge_ms, small_ms, huge_cpu_ms, bare_ms, other_ms, other_cpu_ms;
    vantro::bench::paired_rounds(rounds, other != nullptr ? 4 : 3, true, [&](std::size_t side, bool counted) {
        if (side == 2) {
            const double ms = bare_reading_ms(huge_folder);
            if (counted) bare_ms.push_back(ms);
            return;
        }
        if (side == 3) {
            const Opening opening = open_list(*other);
            if (counted) other_ms.push_back(opening.ms);
            if (counted) other_cpu_ms.push_back(opening.cpu_ms);
            return;
        }
        const Opening opening = open_list(side == 0 ? *huge : *small);
        if (!counted) return;
        (side == 0 ? huge_ms : small_ms).push_back(opening.ms);
        if (side == 0) huge_cpu_ms.push_back(opening.cpu_ms);
    });
    using vantro::bench::with_spread;
    std::printf("file list of the huge folder: %s ms (median, min to max of %d rounds)\n", with_spread(huge_ms, 1).c_str(), rounds);
    std::printf("the program's processor time for the huge folder's: %s ms\n", with_spread(huge_cpu_ms, 1).c_str());
    std::printf("file list of the small folder: %s ms\n", with_spread(small_ms, 1).c_str());
    std::printf("huge / small: %s\n", with_spread(vantro::bench::paired_ratios(huge_ms, small_ms), 1).c_str());
    std::printf("bare reading of the huge folder's names: %s ms\n", with_spread(bare_ms, 1).c_str());
    std::printf("huge / its bare reading: %s\n", with_spread(vantro::bench::paired_ratios(huge_ms, bare_ms)).c_str());
    if (other == nullptr) return 0;
    std::printf("the huge folder's in %s: %s ms, its processor time %s ms\n", against.c_str(), with_spread(other_ms, 1).c_str(),
                with_spread(other_cpu_ms, 1).c_str());
    std::printf("huge, this build / the other: %s; processor time: %s\n",
                with_spread(vantro::bench::paired_ratios(huge_ms, other_ms)).c_str(),
                with_spread(vantro::bench::paired_ratios(huge_cpu_ms, other_cpu_ms)).c_str());
    return 0;
}
