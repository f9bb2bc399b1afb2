// The browse layer's part of the run's mode: how the directory list, the file list and the viewer
// look in it.
#pragma once

#include <array>

#include "browse/dir_list_view.h"
#include "browse/file_list_view.h"
#include "browse/line_sources.h"

namespace vantro::browse {

struct ViewMode {
    // The directory list, as the mode shows it (Linux mode's may read folders again into it).
    void (*view_directories)(scan::ScanResult& result);
    const FileRows* files;
    // Opens a file of a folder for the viewer as the mode reads it: DOS mode's offsets of its
    // first 16,000 lines in code page 437, or Linux mode's index of UTF-8 lines as far as shown.
    void (*open_lines)(const char* dir_path, const scan::FileEntry& entry, ViewLines view);
    std::array<const char*, 3> viewer_notes;  // what the viewer's help says of lines, one row each
    // The viewer finds text (/ ? n N) and shows where it is in its bottom edge; the help says so
    // on the row above the notes.
    const char* viewer_find_help;  // null: no finding
};

extern const ViewMode dos_view_mode;
extern const ViewMode host_view_mode;

// The part in force: DOS mode's until start-up hands over the run's.
const ViewMode& view_mode();
void use_view_mode(const ViewMode& mode);

}  // namespace vantro::browse
