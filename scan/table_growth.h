// Linux mode's tables of pointers grow as memory allows: one doubling for the directory table and
// the file table alike.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/platform.h"

namespace vantro::scan {

// Room in `table` (`capacity` slots from the platform heap) for slot `index`: the table doubled,
// its slots moved and the new ones null, while it is too small. False, the table as it was, when
// it cannot grow.
template <class T>
bool grow_pointer_table(T**& table, int32_t& capacity, int32_t index) {
    if (index < capacity) return true;
    if (capacity < 1 || index < 0) return false;
    int32_t grown = capacity;
    while (index >= grown) {
        if (grown > INT32_MAX / 2) return false;
        grown *= 2;
    }
    auto* bigger = static_cast<T**>(platform::heap_alloc_zeroed(static_cast<std::size_t>(grown), sizeof(T*)));
    if (bigger == nullptr) return false;
    std::memcpy(bigger, table, static_cast<std::size_t>(capacity) * sizeof(T*));
    platform::heap_free(table);
    table = bigger;
    capacity = grown;
    return true;
}

}  // namespace vantro::scan
