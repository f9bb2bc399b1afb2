// Where --report writes: standard output, or a new file in FILE's folder that takes FILE's
// place only once every byte of the report is in it. Until then FILE stays as it was, and on
// any other way out no new file is left behind.
#pragma once

#include <memory>
#include <string>

#include "host/replaced_file.h"
#include "platform/dos/dos_host_fd.h"
#include "platform/platform.h"

namespace vantro::host {

// A reader of standard output that goes away ends the writing, not the process; so does a file
// size limit, which the write then reports as EFBIG.
void ignore_write_signals();

class ReportTarget {
public:
    // FILE ("-" for standard output) checked and the new file made, before anything is scanned;
    // a FILE that exists has its owner, group, mode and extended attributes on the new file
    // already. Null, with `problem` set to one line for standard error, when FILE is a symbolic
    // link, a folder, a FIFO, a socket or a device, has more than one hard link, is not
    // writable, lies in a sticky folder that keeps us from replacing it, or cannot stay as its
    // owner had it, or when its folder cannot take a file. The names in `problem` are as `show`
    // gives them.
    static std::unique_ptr<ReportTarget> open(const std::string& file, ShowName show, std::string& problem);
    // A new file that was not put in FILE's place is removed.
    ~ReportTarget();
    ReportTarget(const ReportTarget&) = delete;
    ReportTarget& operator=(const ReportTarget&) = delete;

    // The DOS text writer the report goes through; the target owns it until finish().
    platform::DosFile* writer() const { return writer_.get(); }
    // Closes the writer, then puts the new file in FILE's place. 0, or the errno of what failed
    // (FILE is then unchanged).
    int finish();
    bool is_standard_output() const { return folder_.get() < 0; }
    // FILE was there before the run, for what a failure says of it.
    bool replaces_file() const { return replacing_; }

private:
    ReportTarget() = default;

    platform::DosFilePtr writer_;
    platform::HostFd file_;    // the new file (a second descriptor, for syncing and linking)
    platform::HostFd folder_;  // FILE's folder; none for standard output
    std::string base_;         // FILE's own name in that folder
    bool unnamed_ = false;     // made with O_TMPFILE: it has no name until finish() links it
    bool replacing_ = false;   // FILE existed when it was checked
};

}  // namespace vantro::host
