// What every benchmark reports its times with.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace vantro::bench {

inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// "median (min to max)" of `values` with `decimals` decimals: a figure with its spread.
inline std::string with_spread(const std::vector<double>& values, int decimals = 2) {
    if (values.empty()) return "-";
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    char text[96];
    std::snprintf(text, sizeof text, "%.*f (%.*f to %.*f)", decimals, median(values), decimals, *low, decimals, *high);
    return text;
}

// Each round's a / b: the ratios of paired rounds, so that a round the machine slowed for both
// sides counts as one.
inline std::vector<double> paired_ratios(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) ratios.push_back(b[i] > 0 ? a[i] / b[i] : 0);
    return ratios;
}

// `rounds` paired rounds of `sides` sides: `run(side, counted)` runs each side once a round, the
// sides taking turns at going first; with `warm_up` a round 0 before them warms the caches and is
// not counted.
template <class Run>
void paired_rounds(int rounds, std::size_t sides, bool warm_up, Run run) {
    for (int round = warm_up ? 0 : 1; round <= rounds; ++round)
        for (std::size_t turn = 0; turn < sides; ++turn) run((turn + static_cast<std::size_t>(round)) % sides, round > 0);
}

// The milliseconds from `start` to now.
inline double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The milliseconds `work` takes.
template <class Work>
double timed_ms(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return ms_since(start);
}

}  // namespace vantro::bench
