// The forms the screenless report is written in, and the writers of the exports beside the
// report's own text.
#pragma once

#include <memory>

#include "platform/platform.h"
#include "report/report_body.h"
#include "scan/dir_table.h"
#include "scan/figures.h"
#include "scan/walk_listener.h"

namespace vantro::report {

enum class ReportFormat {
    report,  // the report's own text, as Save Report To File writes it
    tsv,     // one tab-separated record a folder (and a file, with details), raw numbers
    json,    // the JSON tree other disk-usage tools read (Linux mode)
};

// The scan `result` as tab-separated records into `file`, with a file's records after each folder
// when `details` is set. Figures are raw, both units where the mode has them.
ReportOutcome write_tsv(platform::DosFile* file, const scan::ScanResult& result, bool details);
// The scan as the JSON tree into `file`, written while the walk goes: given to the scan as its
// listener, then finished. With `details` each entry's modification time. Only the first walk
// start's tree is written, as the format has one root.
class JsonTreeWriter final : public scan::WalkListener {
public:
    JsonTreeWriter(platform::DosFile* file, bool details);
    ~JsonTreeWriter() override;
    JsonTreeWriter(const JsonTreeWriter&) = delete;
    JsonTreeWriter& operator=(const JsonTreeWriter&) = delete;

    void folder_entered(const scan::DirEntry& row, const platform::LfnStatus* own) override;
    void file_met(const scan::WalkedFile& file) override;
    void folder_left(const scan::DirEntry& row) override;
    // After a walk that ended: closes the tree and sends what is held. out_of_memory when the
    // walk did not reach the end of its start.
    ReportOutcome finish();

private:
    struct Tree;
    std::unique_ptr<Tree> tree_;
    bool details_;
};

}  // namespace vantro::report
