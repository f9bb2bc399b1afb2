// The executable: checks the terminal, starts the PC on it, turns host paths given on the
// command line into their DOS form, and hands over to the program.
#include <cstdio>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/dos/dos_control.h"
#include "platform/pc/pc_model.h"
#include "platform/terminal/terminal_host.h"
#include "platform/terminal/terminal_tty.h"

namespace pf = vantro::platform;

int main(int argc, char** argv) {
    const std::string reason = pf::tty_unusable_reason();
    if (!reason.empty()) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        return 1;
    }
    pf::pc_reset(3);
    // Static, so that even an exit that bypasses the host still restores the terminal.
    static pf::TerminalHost terminal;
    if (!terminal.start()) {
        std::fputs("vantro: the terminal's settings cannot be changed\n", stderr);
        return 1;
    }
    pf::install_host(&terminal);
    pf::dos_start_on_host_root();

    // A host path without a DOS form goes on unchanged, so the scan reports it as invalid.
    std::vector<std::string> converted(static_cast<std::size_t>(argc));
    std::vector<char*> args(argv, argv + argc);
    args.push_back(nullptr);
    for (int i = 1; i < argc; ++i) {
        char dos_path[80];
        if (pf::is_host_style_path(argv[i]) && pf::host_path_to_dos(argv[i], dos_path, sizeof dos_path)) {
            converted[static_cast<std::size_t>(i)] = dos_path;
            args[static_cast<std::size_t>(i)] = converted[static_cast<std::size_t>(i)].data();
        }
    }
    vantro::app::program_main(argc, args.data());
}
