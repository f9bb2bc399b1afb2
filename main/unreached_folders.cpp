// The folders a report left out: those the scan could not read, told one by one by their host
// paths; and those past DOS's depth, counted below each one the searches left out by a walk of
// host names (host/host_folders).
#include "main/unreached_folders.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>

#include "host/host_folders.h"
#include "main/visible_text.h"
#include "platform/dos/dos_control.h"
#include "platform/dos/dos_notices.h"
#include "scan/scan_answer.h"
#include "ui/format.h"
#include "ui/text.h"

namespace vantro::main {

namespace pf = vantro::platform;

namespace {

// The scanned text as the scan reads it, and whether its rows are those that match it.
struct Scanned {
    char text[80] = {};
    char start[80] = {};
    bool filter = false;

    bool covers(const std::string& dos_path) const {
        return !filter || scan::match_pattern(text, dos_path.c_str(), static_cast<int32_t>(std::strlen(text))) == 0;
    }
};

std::string thousands(std::uint64_t value) {
    ui::NumberText text;
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<int64_t>::max());
    return ui::format_thousands(static_cast<int64_t>(value < largest ? value : largest), text);
}

}  // namespace

void tell_unread_host_folders(const scan::ScanResult& result) {
    if (result.listed_summary.unreadable == 0) return;
    std::unordered_map<std::string_view, int> reasons;
    for (const pf::DosUnreadFolder& folder : pf::dos_notices().unread) reasons.emplace(folder.host_path, folder.error);
    for (int32_t i = 0; i < result.listed_count; ++i) {
        const scan::DirEntry& row = result.listed_row(i);
        if (!row.unreadable) continue;
        const auto reason = reasons.find(row.name);
        // A row's path ends in '/'; the line names the folder as du would, "/" alone kept.
        std::string_view path = row.name;
        if (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
        std::fprintf(stderr, "vantro: cannot read %s: %s\n", visible_text(std::string(path)).c_str(),
                     std::strerror(reason != reasons.end() ? reason->second : EACCES));
    }
}

void tell_unreached_folders(const char* directory) {
    Scanned scanned;
    ui::copy_text(scanned.text, directory);
    if (!scan::normalise_scan_spec(scanned.text) || !scan::make_start_path(scanned.text, scanned.start, scanned.filter))
        return;
    const pf::DosNotices& notices = pf::dos_notices();
    for (const pf::DosUnreadFolder& folder : notices.unread) {
        if (!scanned.covers(folder.dos_path)) continue;
        const std::string& shown = folder.host_path.empty() ? folder.dos_path : folder.host_path;
        std::fprintf(stderr, "vantro: cannot read %s: %s\n", visible_text(shown).c_str(), std::strerror(folder.error));
    }
    // The scan's folders are no longer needed open: their descriptors go to the count.
    pf::dos_release_folders();
    host::FolderCount deep;
    for (const pf::DosTooDeepFolder& folder : notices.too_deep)
        if (scanned.covers(folder.dos_path)) deep.add_tree(folder.host_path);
    if (deep.count() == 0) return;
    const bool one = deep.count() == 1;
    std::fprintf(stderr, "vantro: %s %s below %s %s deeper than DOS reaches; %s files are not counted\n",
                 thousands(deep.count()).c_str(), one ? "folder" : "folders", visible_text(scanned.text).c_str(),
                 one ? "lies" : "lie", one ? "its" : "their");
}

}  // namespace vantro::main
