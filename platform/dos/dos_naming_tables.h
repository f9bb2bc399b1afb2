// The tables the naming of a folder's entries works with: names and alias stems by their twelve
// zero-padded bytes, in open-addressed tables that are kept from one folder to the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vantro::platform {

// A name or a stem as its twelve zero-padded bytes in two words: what the naming's tables
// compare and hash. A DOS name's text is that form (it is at most twelve characters, zeroed
// after them), as is a stem's.
struct NameKey {
    uint64_t low = 0;
    uint32_t high = 0;
    bool operator==(const NameKey&) const = default;
};

// An open-addressed table of name keys, each with a value, sized for what it will hold. A slot
// belongs to the table's present use only when it bears its generation, so that starting again
// costs nothing but a count.
template <class Value>
class NameTable {
public:
    void reset(std::size_t most) {
        std::size_t bits = 4;
        while ((std::size_t{1} << bits) < most * 2) ++bits;
        if (bits != bits_ || ++generation_ == 0) {
            bits_ = bits;
            slots_.assign(std::size_t{1} << bits, Slot{});
            generation_ = 1;
        }
    }
    // The value of `key`, or null.
    Value* find(const NameKey& key) {
        Slot& slot = slots_[place(key)];
        return slot.generation == generation_ ? &slot.value : nullptr;
    }
    // Pre: `key` is not in the table, and the table holds fewer keys than reset was given.
    Value& add(const NameKey& key, Value value) {
        Slot& slot = slots_[place(key)];
        slot = {key, value, generation_};
        return slot.value;
    }

private:
    struct Slot {
        NameKey key;
        Value value{};
        uint32_t generation = 0;
    };

    // Multiplicative hashing takes the product's top bits, which every byte of the name reaches.
    std::size_t place(const NameKey& key) const {
        const uint64_t h = (key.low ^ key.high * 0x9E3779B97F4A7C15u) * 0xC2B2AE3D27D4EB4Fu;
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = static_cast<std::size_t>(h >> (64 - bits_));
        while (slots_[at].generation == generation_ && !(slots_[at].key == key)) at = (at + 1) & mask;
        return at;
    }

    std::vector<Slot> slots_;
    std::size_t bits_ = 0;
    uint32_t generation_ = 0;
};

// The tables of one naming, kept from one folder to the next so that naming a folder allocates
// nothing once the largest folder has been met.
struct NamingTables {
    NameTable<bool> taken;     // every name held or given so far in the folder
    NameTable<unsigned> next;  // per stem, the smallest number its next alias may take
};

}  // namespace vantro::platform
