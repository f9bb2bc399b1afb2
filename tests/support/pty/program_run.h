// Runs the built program as a plain process, its standard input and output not a terminal (as
// in a script or CI), and gives back what it wrote and how it ended.
#pragma once

#include <string>
#include <vector>

namespace vantro::e2e {

struct RunOptions {
    std::vector<std::string> args;         // after the program's name
    std::string working_dir;               // empty: the test's own
    std::vector<std::string> environment;  // NAME=value, over TZ and LC_ALL's defaults
    std::string output_file;               // standard output goes here instead of a pipe
    bool output_reader_gone = false;       // standard output is a pipe nobody reads
    bool as_ordinary_user = false;         // as root, run as the user nobody
    long file_size_limit = -1;             // bytes, as `ulimit -f` sets it; -1 for none
    long open_files_limit = -1;            // soft and hard, as `ulimit -n` sets them; -1 for none
};

struct RunResult {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string out;  // standard output, unless it went to a file
    std::string err;
};

// Standard input is /dev/null. Waits for the end (the tests' own timeout bounds it).
RunResult run_program(const RunOptions& options);

}  // namespace vantro::e2e
