// The benchmarks' generated tree, one shape for all of them.
#pragma once

#include <filesystem>

namespace vantro::bench {

// `folders` folders under `root` (which must exist), each with `files` files. Folder k
// (1-based) hangs below folder (k - 1) / fan_out, folder 0 being the root: a bushy tree a few
// levels deep. Half the names are long, so that aliases are made as well. File f holds f * 10
// bytes (sparse). Exits with a message when the host refuses.
void make_tree(const std::filesystem::path& root, int folders, int files, int fan_out = 12);

}  // namespace vantro::bench
