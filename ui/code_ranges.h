// Sets of code points held as ranges, and the one search over them: every character of a name,
// a report line or a file's text passes through it, so it is a binary search.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <span>

namespace vantro::ui {

struct CodeRange {
    char32_t first, last;
};

// Whether each range runs forwards and starts past the one before it, as in_ranges needs; for a
// static_assert beside each table.
constexpr bool ranges_ascend(std::span<const CodeRange> ranges) {
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        if (ranges[i].first > ranges[i].last || (i > 0 && ranges[i].first <= ranges[i - 1].last)) return false;
    }
    return true;
}

constexpr bool in_ranges(std::span<const CodeRange> ranges, char32_t c) {
    const auto at = std::upper_bound(ranges.begin(), ranges.end(), c,
                                     [](char32_t v, const CodeRange& r) { return v < r.first; });
    return at != ranges.begin() && c <= std::prev(at)->last;
}

}  // namespace vantro::ui
