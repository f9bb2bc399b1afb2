// The screenless report's run and the one line that says what stopped it.
#include "main/report_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/report_without_screen.h"
#include "app/run_mode.h"
#include "host/open_files.h"
#include "host/report_target.h"
#include "main/dir_argument.h"
#include "main/screenless_host.h"
#include "main/unreached_folders.h"
#include "main/visible_text.h"
#include "platform/dos/dos_control.h"
#include "platform/dos/dos_notices.h"
#include "platform/pc/pc_model.h"
#include "scan/figures.h"

namespace vantro::main {

namespace pf = vantro::platform;

namespace {

int fail(const std::string& line) {
    std::fprintf(stderr, "vantro: %s\n", line.c_str());
    return 1;
}

// The failures of a write that are a full disk to the user, however the system names them.
constexpr struct {
    int error;
    const char* words;
} full_disk[] = {
    {ENOSPC, "the disk is full"},
    {EDQUOT, "the disk is full"},
    {EFBIG, "the disk is full (the file size limit was reached)"},
};

// A write that failed: a full disk said as such, a reader that went away not at all. FILE
// itself is never touched by a failure; standard output has had what was written before it.
int write_failed(const CommandLine& line, bool file_existed, int error) {
    const bool to_output = line.report_file == "-";
    if (error == EPIPE && to_output) return 1;
    const std::string what = to_output ? "standard output" : visible_text(line.report_file);
    const std::string after = to_output ? "" : file_existed ? "; it was left as it was" : "; no file was made";
    for (const auto& full : full_disk)
        if (error == full.error) return fail(what + ": " + full.words + after);
    return fail(what + ": the report could not be written (" + std::strerror(error) + ")" + after);
}

// A DIR the scan could not start in: DOS mode in DOS's words, Linux mode in the host's, as a
// Linux tool says it.
int missing_directory(bool linux_mode, const std::string& given) {
    if (!linux_mode) return fail(visible_text(given) + ": Invalid drive and/or directory, or drive is empty.");
    const int error = pf::lfn_folder_error(given.c_str());
    if (error == 0) return fail(visible_text(given) + ": No such directory, or it cannot be read.");
    return fail("cannot access '" + visible_text(given) + "': " + std::strerror(error));
}

}  // namespace

int run_report_command(const CommandLine& line) {
    host::ignore_write_signals();
    std::string problem;
    if (!host::enough_open_files(line.linux_mode, problem)) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    // Before FILE is checked: Linux mode writes its lines as they are, without CR.
    pf::dos_enable_long_names(line.linux_mode);
    app::choose_run_mode(line.linux_mode);
    pf::dos_set_scan_jobs(line.jobs);
    const auto target = host::ReportTarget::open(line.report_file, visible_text, problem);
    if (target == nullptr) return fail(problem);

    pf::pc_reset(3);
    static ScreenlessHost host;
    pf::install_host(&host);
    pf::dos_start_on_host_root();
    const std::string given = line.plain.empty() ? "." : line.plain.front();
    // Linux mode takes DIR as the host path it is; its unreadable folders are marked in the
    // report itself, and it reaches every depth.
    const std::string directory = line.linux_mode ? given : dir_argument_to_dos(given);

    pf::dos_notices_start();
    // Kept to the process's end: freeing a million rows one by one just before exit would only
    // cost the report time.
    static auto* const result = new scan::ScanResult;
    const app::ScreenlessReport outcome =
        app::report_without_screen(*result, directory.c_str(), target->writer(), line.details,
                                   line.disk_usage ? scan::Figures::disk_usage : scan::Figures::sizes, line.format);
    pf::dos_notices_stop();
    switch (outcome) {
    case app::ScreenlessReport::written: break;
    case app::ScreenlessReport::invalid_directory: return missing_directory(line.linux_mode, given);
    case app::ScreenlessReport::too_many_directories:
        return fail(visible_text(given) + ": more than 2,048 directories, more than VANTRO can hold (the "
                                          "screen shows \" Out of memory \"); no report was written (-l reads "
                                          "any number of folders)");
    case app::ScreenlessReport::out_of_memory: return fail("out of memory; no report was written");
    case app::ScreenlessReport::too_few_descriptors:
        return fail(visible_text(given) + ": too few file descriptors to read its folders (" +
                    host::open_files_limit_text(line.linux_mode) + "); no report was written");
    case app::ScreenlessReport::out_of_disk: break;  // the close gives the write's failure again
    }
    if (const int error = target->finish(); error != 0) return write_failed(line, target->replaces_file(), error);
    // Said once the report is whole, which these lines are about; it stands as written.
    if (line.linux_mode)
        tell_unread_host_folders(*result);
    else
        tell_unreached_folders(directory.c_str());
    return 0;
}

}  // namespace vantro::main
