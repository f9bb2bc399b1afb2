// Placeholder DOS layer until the real one lands: no drives, nothing found, nothing opened.
#include "platform/dos_control.h"
#include "platform/platform.h"

#include <cstring>

namespace vantro::platform {

// Gives each DOS call a fixed answer: searches, opens and mounts fail, and the current directory
// is "C:\". Nothing is kept between calls, so their order does not matter. Some of these functions
// are also defined in dos_drives.cpp and dos_host_paths.cpp, so one program can link only one set.
struct SearchState {};
struct DosFile {};

// Defined here, where SearchState is complete, because the record's unique_ptr needs the full type
// to delete it.
FindRecord::FindRecord() = default;
FindRecord::~FindRecord() = default;

int dos_find_first(const char*, uint8_t, FindRecord&) { return -1; }
int dos_find_next(FindRecord&) { return -1; }
void dos_get_current_dir(char* buffer) { std::strcpy(buffer, "C:\\"); }
PathParts dos_split_path(const char*) { return {}; }
DosFile* dos_open(const char*, const char*) { return nullptr; }
int dos_close(DosFile*) { return 0; }
int dos_getc(DosFile*) { return -1; }
bool dos_eof(DosFile*) { return true; }
char* dos_gets(char*, int, DosFile*) { return nullptr; }
int32_t dos_tell(DosFile*) { return 0; }
int dos_seek(DosFile*, int32_t) { return -1; }
int dos_printf(DosFile*, const char*, ...) { return -1; }

void dos_reset() {}
bool dos_mount(char, const std::string&) { return false; }
bool dos_set_current(char, const char*) { return false; }
void dos_start_on_host_root() {}
void dos_set_disk_quota(std::optional<std::uint64_t>) {}
bool is_host_style_path(const char*) { return false; }
bool host_path_to_dos(const char*, char*, std::size_t) { return false; }

}  // namespace vantro::platform
