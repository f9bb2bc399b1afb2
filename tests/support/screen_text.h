// Small builders of expected screen text shared by the scenario tests.
#pragma once

#include <cstddef>
#include <string>

namespace vantro::test_support {

// The single horizontal line of frames and boxes.
inline const std::string rule = "\xC4";

inline std::string repeat(const std::string& piece, std::size_t count) {
    std::string s;
    for (std::size_t i = 0; i < count; ++i) s += piece;
    return s;
}

}  // namespace vantro::test_support
