// What searches met that DOS itself has no way to say: folders that exist but could not be read,
// and subfolders left out because DOS could not reach them by their paths. Kept only while a host
// asks for them; the program never sees them, and searches answer as they always do.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_listing.h"

namespace vantro::platform {

struct DosUnreadFolder {
    std::string dos_path;   // "C:\WORK\SECRET\", as the search named it (empty in Linux mode)
    std::string host_path;  // "/work/secret"; in Linux mode as the search named it, "/work/secret/"
    int error = 0;          // why it could not be read
};

// A folder DOS cannot reach: its path would pass dos_dir_path_max characters.
struct DosTooDeepFolder {
    std::string dos_path;   // the path DOS would give it, longer than DOS takes
    std::string host_path;
};

// Each folder once, in the order the searches met it.
struct DosNotices {
    std::vector<DosUnreadFolder> unread;
    std::vector<DosTooDeepFolder> too_deep;
};

// What the searches have noted while a host asked, part of the DOS state.
struct NoticeLog {
    bool on = false;
    DosNotices notices;
    std::unordered_set<std::string> noted;  // host paths
};

// For a host: forgets what was noted and notes from now on, until dos_notices_stop().
void dos_notices_start();
void dos_notices_stop();
// What was noted since the start; valid until the next start.
const DosNotices& dos_notices();

// For find first, at no cost while nobody asks: a search of `pattern` that failed (noted when
// its folder exists, is a folder and cannot be read), and one that read `listing` of `folder`
// (its subfolders too deep for DOS noted).
void dos_notice_failed_search(const char* pattern);
void dos_notice_search(const char* pattern, const DosFolder& folder, const DosListing& listing);
// For the long-name search, likewise: the folder whose host path the search's pattern gave as
// `folder` (its closing '/' kept) exists but could not be read, for the host's `error`.
void dos_notice_unread_host_folder(std::string_view folder, int error);

}  // namespace vantro::platform
