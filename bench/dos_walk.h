// The tree walk the benchmarks time, as the program walks: through DOS find first / find next.
#pragma once

#include <string>

namespace vantro::bench {

struct WalkTotals {
    long folders = 0;
    long files = 0;
    long long bytes = 0;
    bool operator==(const WalkTotals&) const = default;
};

// Every folder below the DOS folder `path` (which ends in a backslash) and `path` itself, as the
// program's scan searches them: path + "*.*" with every attribute, into every directory but "."
// and "..".
void dos_walk(const std::string& path, WalkTotals& totals);

}  // namespace vantro::bench
