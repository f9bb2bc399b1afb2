// The command line: its options, what it asks for, and the usage text that describes it.
#pragma once

#include <string>
#include <vector>

#include "report/report_format.h"

namespace vantro::main {

enum class Request {
    screen,   // the full-screen program, given the plain arguments
    report,   // the report of one directory written to a file, no screen
    help,     // the usage on standard output
    version,  // the version on standard output
    mistake,  // a wrong command line: mistake_text() on standard error
};

struct CommandLine {
    Request request = Request::screen;
    std::string report_file;         // with Request::report: a host path, or "-"
    bool details = false;            // with Request::report
    bool disk_usage = false;         // with Request::report in Linux mode: disk usage for sizes
    report::ReportFormat format = report::ReportFormat::report;  // --format: with Request::report
    bool linux_mode = false;         // -l: the run uses the long-name services
    int jobs = 0;                    // --jobs N: threads that read a scan's folders; 0: the default
    std::vector<std::string> plain;  // the arguments that are no option, in order
    std::string mistake;             // with Request::mistake: one line, without "vantro: "
};

// Reads argv[1] to argv[argc - 1]; options may come in any order, and "--" ends them.
CommandLine read_command_line(int argc, char** argv);
// What a wrong command line prints: its one line and the hint to --help, as GNU tools do.
std::string mistake_text(const CommandLine& line);
// The usage text, every line ending in "\n".
std::string usage_text();
// "vantro 1.3".
std::string version_text();

}  // namespace vantro::main
