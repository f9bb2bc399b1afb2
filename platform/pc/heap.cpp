// The program's heap: the C++ heap behind a byte budget, so that running short can be made real.
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include "platform/pc/heap_control.h"
#include "platform/platform.h"

namespace vantro::platform {

namespace {

// Each block carries its size in front so that freeing can give its bytes back to the budget;
// the header is as wide as max_align_t to keep the block aligned.
union alignas(std::max_align_t) BlockHeader {
    std::size_t bytes;
    std::max_align_t align;
};

std::optional<std::size_t> budget;
std::size_t bytes_in_use = 0;
std::size_t blocks_in_use = 0;

}  // namespace

void heap_set_budget(std::optional<std::size_t> bytes) { budget = bytes; }

std::size_t heap_bytes_in_use() { return bytes_in_use; }

std::size_t heap_blocks_in_use() { return blocks_in_use; }

void* heap_alloc(std::size_t bytes) {
    if (bytes > std::numeric_limits<std::size_t>::max() - sizeof(BlockHeader)) return nullptr;
    if (budget && (bytes > *budget || bytes_in_use > *budget - bytes)) return nullptr;
    auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + bytes));
    if (header == nullptr) return nullptr;
    header->bytes = bytes;
    bytes_in_use += bytes;
    ++blocks_in_use;
    return header + 1;
}

void* heap_alloc_zeroed(std::size_t count, std::size_t size) {
    if (size != 0 && count > std::numeric_limits<std::size_t>::max() / size) return nullptr;
    void* block = heap_alloc(count * size);
    if (block != nullptr) std::memset(block, 0, count * size);
    return block;
}

void heap_free(void* block) {
    if (block == nullptr) return;
    auto* header = static_cast<BlockHeader*>(block) - 1;
    bytes_in_use -= header->bytes;
    --blocks_in_use;
    std::free(header);
}

}  // namespace vantro::platform
