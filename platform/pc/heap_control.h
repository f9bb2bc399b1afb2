// What a host may set on the heap: a budget, for the out-of-memory paths, and the counts that
// let a test see every block given back.
#pragma once

#include <cstddef>
#include <optional>

namespace vantro::platform {

// No budget: allocate while the host has memory. With a budget, a request that would take the
// bytes in use past it returns null.
void heap_set_budget(std::optional<std::size_t> bytes);
std::size_t heap_bytes_in_use();
std::size_t heap_blocks_in_use();

}  // namespace vantro::platform
