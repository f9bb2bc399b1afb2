// The benchmarks' generated trees: a bushy one and a deep one with the same files in each folder,
// and the shape of a home folder.
#pragma once

#include <filesystem>

namespace vantro::bench {

// `folders` folders under `root` (which must exist), each with `files` files. Folder k
// (1-based) hangs below folder (k - 1) / fan_out, folder 0 being the root: a bushy tree a few
// levels deep. Half the names are long, so that aliases are made as well. File f holds f * 10
// bytes (sparse). Exits with a message when the host refuses.
void make_tree(const std::filesystem::path& root, int folders, int files, int fan_out = 12);
// The levels of folders below the root in make_tree's tree of `folders` (1 for a single folder).
int tree_levels(int folders, int fan_out = 12);

// The same folders and files as chains `depth` folders deep below `root`: each chain starts at a
// folder "c00", "c01" ... of the root and goes on through folders named "d".
void make_deep_tree(const std::filesystem::path& root, int folders, int files, int depth);

// One chain `depth` folders deep below `root`, each folder named "d" with a file of 10 bytes, made
// relative to open folders so that it may pass PATH_MAX.
void make_chain_tree(const std::filesystem::path& root, int depth);

// A home folder's shape below `root` (which must exist): many small folders (project trees and
// dot-folders, UTF-8 and long names among them), twelve chains 60 folders deep, and three folders
// of 12,000 files each; about 17,000 folders and 100,000 files.
void make_home_tree(const std::filesystem::path& root);

// The shape of a system's /usr below `root`: 17,000 folders of ten entries on average (nine files
// each, and the subfolders of a bushy tree).
void make_usr_tree(const std::filesystem::path& root);

// 50 folders below `root`, each with 1,000 empty subfolders.
void make_empty_folders(const std::filesystem::path& root);

}  // namespace vantro::bench
