#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace wheel::detail {

/// The gap store's index from a chunk's hash to the chunks held with it: a power-of-two array of
/// (hash, chunk) slots probed linearly from the hash's low bits, at most half full. A lookup is
/// a mask and one or two adjacent slots, where a node-based multimap took a division and two
/// dependent cache misses (BENCHMARKS.md).
class TwinTable {
  public:
    static constexpr std::size_t none = SIZE_MAX;

    /// Makes room for `chunks` chunks at once, so that holding up to them takes no more memory.
    void reserve(std::size_t chunks)
    {
        if (chunks > 0 && 2 * chunks > slots_.size()) {
            rehash(slots_for(chunks));
        }
    }

    /// The bytes of the slots that reserve(chunks) takes.
    static std::size_t bytes_for(std::size_t chunks) { return chunks == 0 ? 0 : slots_for(chunks) * sizeof(Slot); }

    /// The first chunk held with `hash` for which `same(chunk)` holds, or none.
    template <class Same> [[nodiscard]] std::size_t find(std::uint64_t hash, Same&& same) const
    {
        if (slots_.empty()) {
            return none;
        }
        for (std::size_t at = hash & mask();; at = (at + 1) & mask()) {
            const Slot& slot = slots_[at];
            if (slot.chunk_after == 0) {
                return none;
            }
            if (slot.hash == hash && same(slot.chunk_after - 1)) {
                return slot.chunk_after - 1;
            }
        }
    }

    /// Adds `chunk`, held with `hash`.
    void insert(std::uint64_t hash, std::size_t chunk)
    {
        if (2 * (count_ + 1) > slots_.size()) {
            rehash(std::max<std::size_t>(16, 2 * slots_.size()));
        }
        place({hash, chunk + 1});
        ++count_;
    }

  private:
    struct Slot {
        std::uint64_t hash = 0;
        std::size_t chunk_after = 0; // the chunk + 1; 0 for an empty slot
    };

    [[nodiscard]] std::size_t mask() const { return slots_.size() - 1; }

    static std::size_t slots_for(std::size_t chunks) { return std::bit_ceil(std::max<std::size_t>(16, 2 * chunks)); }

    void place(const Slot& slot)
    {
        std::size_t at = slot.hash & mask();
        while (slots_[at].chunk_after != 0) {
            at = (at + 1) & mask();
        }
        slots_[at] = slot;
    }

    // Every step that can fail comes first: a failed allocation leaves the table as it was.
    void rehash(std::size_t size)
    {
        std::vector<Slot> old(size);
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (slot.chunk_after != 0) {
                place(slot);
            }
        }
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

} // namespace wheel::detail
