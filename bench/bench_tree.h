// The benchmarks' generated trees: a bushy one and a deep one, with the same files in each folder.
#pragma once

#include <filesystem>

namespace vantro::bench {

// `folders` folders under `root` (which must exist), each with `files` files. Folder k
// (1-based) hangs below folder (k - 1) / fan_out, folder 0 being the root: a bushy tree a few
// levels deep. Half the names are long, so that aliases are made as well. File f holds f * 10
// bytes (sparse). Exits with a message when the host refuses.
void make_tree(const std::filesystem::path& root, int folders, int files, int fan_out = 12);

// The same folders and files as chains `depth` folders deep below `root`: each chain starts at a
// folder "c00", "c01" ... of the root and goes on through folders named "d".
void make_deep_tree(const std::filesystem::path& root, int folders, int files, int depth);

}  // namespace vantro::bench
