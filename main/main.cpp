// The executable: reads the command line, then either answers it at once (help, version, a
// mistake), writes a report with no screen, or checks the terminal, starts the PC on it and
// hands over to the program.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/run_mode.h"
#include "host/open_files.h"
#include "main/command_line.h"
#include "main/dir_argument.h"
#include "main/report_command.h"
#include "platform/dos/dos_control.h"
#include "platform/pc/pc_model.h"
#include "platform/terminal/terminal_host.h"
#include "platform/terminal/terminal_tty.h"

namespace pf = vantro::platform;
namespace cli = vantro::main;

namespace {

// NO_COLOR (set and not empty) asks for no colours: the PC then has a monochrome adapter.
uint8_t video_mode_for_terminal() {
    const char* no_color = std::getenv("NO_COLOR");
    return no_color != nullptr && no_color[0] != '\0' ? 7 : 3;
}

[[noreturn]] void run_screen(char* program_name, const cli::CommandLine& line) {
    std::string reason = pf::tty_unusable_reason();
    if (reason.empty()) vantro::host::enough_open_files(line.linux_mode, reason);
    if (!reason.empty()) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        std::exit(1);
    }
    pf::pc_reset(video_mode_for_terminal());
    // Static, so that even an exit that bypasses the host still restores the terminal.
    static pf::TerminalHost terminal;
    if (!terminal.start()) {
        std::fputs("vantro: the terminal's settings cannot be changed\n", stderr);
        std::exit(1);
    }
    pf::install_host(&terminal);
    pf::dos_start_on_host_root();
    pf::dos_enable_long_names(line.linux_mode);
    vantro::app::choose_run_mode(line.linux_mode);
    pf::dos_set_scan_jobs(line.jobs);

    // One argument is the directory to scan at once; two or more are all ignored by the program.
    // Linux mode takes it as the host path it is.
    std::vector<std::string> texts(line.plain);
    if (texts.size() == 1 && !line.linux_mode) texts[0] = cli::dir_argument_to_dos(texts[0]);
    std::vector<char*> args{program_name};
    for (std::string& text : texts) args.push_back(text.data());
    args.push_back(nullptr);
    // The run ends in exit(), never back here, so the state lives as long as the process.
    vantro::app::ProgramState state;
    vantro::app::program_main(state, static_cast<int>(args.size() - 1), args.data());
}

}  // namespace

int main(int argc, char** argv) {
    const cli::CommandLine line = cli::read_command_line(argc, argv);
    switch (line.request) {
    case cli::Request::help: std::fputs(cli::usage_text().c_str(), stdout); return 0;
    case cli::Request::version: std::printf("%s\n", cli::version_text().c_str()); return 0;
    case cli::Request::mistake:
        std::fputs(cli::mistake_text(line).c_str(), stderr);
        return 2;
    case cli::Request::report: return cli::run_report_command(line);
    case cli::Request::screen: break;
    }
    run_screen(argv[0], line);
}
