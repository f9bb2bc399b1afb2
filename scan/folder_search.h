// One folder's search in the run's mode, for the walk and the file list: DOS's find first / find
// next (8.3 names, 32-bit sizes, DOS date and time words), or in Linux mode the long-name pair
// (the host's names, exact sizes, full time stamps), behind one face.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace vantro::scan {

// The mode's separator of path components, and the pattern that takes every entry of a folder.
char path_separator();
const char* every_entry_pattern();

class FolderSearch {
public:
    // Starts the search of `pattern` (a folder's text and its last component's wildcards) for
    // entries of `mask`, in the mode of the run. 0 while an entry is found, -1 when none is left.
    // A walk's search is given the walk's read-ahead, which outlives the search.
    int first(const char* pattern, uint8_t mask, platform::ScanReadAhead* walk = nullptr);
    int next();
    // Linux mode, after a first search of every entry that found one: the files of the folder,
    // summed as it was read, which next_folder then passes over. False when they are to be taken
    // one by one (DOS mode; a file of several names, when `with_disk_size`).
    bool folder_files(bool with_disk_size, platform::LfnFolderFiles& files) const {
        return long_names_ && platform::lfn_find_files(lfn_, with_disk_size, files);
    }
    int next_folder() { return platform::lfn_find_next_folder(lfn_); }
    bool summed() const { return long_names_ && lfn_.summed; }  // the entry is in folder_files'

    const char* name() const { return long_names_ ? lfn_.name : dos_.name; }  // until the next call
    uint8_t attrib() const { return long_names_ ? lfn_.attrib : dos_.attrib; }
    bool is_directory() const { return (attrib() & platform::dos_attr::directory) != 0; }
    int64_t size() const { return long_names_ ? lfn_.size : dos_.size; }
    uint16_t dos_date() const { return dos_.date; }  // DOS mode
    uint16_t dos_time() const { return dos_.time; }
    int64_t write_time() const { return lfn_.write_time; }  // Linux mode
    // Linux mode: the disk space it takes, and what tells a file of several names.
    int64_t disk_size() const { return lfn_.disk_size; }
    uint32_t links() const { return lfn_.links; }
    uint64_t device() const { return lfn_.device; }
    uint64_t inode() const { return lfn_.inode; }
    bool special() const { return lfn_.special; }  // Linux mode: neither a regular file nor a folder
    // Linux mode, once `first` read its folder: that folder's own status as it was read; else null.
    const platform::LfnStatus* folder_status() const {
        return long_names_ && lfn_.folder_known ? &lfn_.folder : nullptr;
    }
    // After -1 from first: the folder exists but could not be read (only Linux mode can tell).
    bool denied() const { return long_names_ && error() == platform::dos_error::access_denied; }
    // After -1 from first: the folder was not there (gone since it was listed, in a walk). Only
    // Linux mode leaves such a folder out; DOS mode's walk keeps its row, as on DOS.
    bool gone() const { return long_names_ && error() == platform::dos_error::path_not_found; }
    // After -1: the search could not go on for want of memory or of descriptors, which is no
    // end of the folder.
    bool out_of_memory() const { return error() == platform::dos_error::not_enough_memory; }
    bool out_of_descriptors() const { return error() == platform::dos_error::too_many_open_files; }
    bool long_names() const { return long_names_; }

private:
    int error() const { return long_names_ ? lfn_.error : dos_.error; }

    bool long_names_ = false;
    platform::FindRecord dos_;
    platform::LfnFindRecord lfn_;
};

}  // namespace vantro::scan
