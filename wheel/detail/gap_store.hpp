#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "wheel/detail/counters.hpp"
#include "wheel/detail/twin_table.hpp"
#include "wheel/sequence.hpp"

namespace wheel::detail {

/// Storage for the chunks of a gap sequence that holds each distinct complete chunk once.
///
/// A producer writes the next chunk into staging() and hands it to keep(), which looks for a
/// chunk already held with the same bytes and returns that one, or else holds the new chunk.
/// The search is by content alone: the chunk after the last one matched is tried first (a
/// sequence that repeats itself matches chunk after chunk; a producer of several stretches at
/// once keeps one such place per stretch, a ChunkHint), then a hash of the bytes, and a
/// chunk is shared only after a full byte comparison, so a single differing byte keeps a chunk
/// on its own.
///
/// Held chunks are carved from large blocks, so that what stays allocated is faulted in a few
/// huge pages at a time; a chunk that turned out to be a copy leaves its staging room to the
/// next one, which therefore touches no new memory. A store told how many bytes of distinct
/// chunks to expect takes them, and the last staging room, in one block of just that size, so
/// that the address space it takes is what it holds.
class GapStore {
  public:
    static constexpr std::size_t chunk_size = wheel::detail::SeqStore<std::uint8_t>::chunk_size;
    /// Bytes that staging() may be written beyond its end; keep() carries them into the next
    /// staging room, so a writer may spill up to this much of the next chunk.
    static constexpr std::size_t spill = 64;

    using Hash = std::function<std::uint64_t(std::span<const std::uint8_t>)>;

    /// Hears, before each step of the expected block's pages is made resident, how many bytes
    /// the store has taken so far: the block's resident ones and, from the second step on,
    /// index_bytes(); it throws to refuse the rest, and the block is given back.
    using StepCheck = std::function<void(std::size_t resident)>;

    /// A store that finds twins by content_hash, or by `hash` where a test needs collisions.
    /// With `expected_bytes` above 0 the first block holds that many bytes of distinct chunks,
    /// its pages made resident at once, or in steps with `before_step` heard before each; past
    /// them the store goes on in blocks of its own sizes.
    explicit GapStore(Hash hash = content_hash, std::size_t expected_bytes = 0, const StepCheck& before_step = {});

    /// The bytes of each step in which a store expecting a first block of `block_bytes` makes
    /// it resident (whole huge pages).
    static std::size_t resident_step(std::size_t block_bytes);

    /// The bytes of the vector and index that a store expecting `expected_bytes` takes with
    /// the first step of its block, for the chunks it expects.
    static std::size_t index_bytes(std::size_t expected_bytes);

    /// The bytes a store that expects `expected_bytes` has taken once it is made: its first
    /// block's mapping and index_bytes().
    static std::size_t taken_once_made(std::size_t expected_bytes);

    /// The bytes of the first block of a store that expects `expected_bytes`.
    static std::size_t first_block_bytes(std::size_t expected_bytes);

    /// The bytes of all the blocks that a store expecting `expected_bytes` maps to hold
    /// `distinct_bytes` of distinct chunks, each block as allocate_block maps it.
    static std::uint64_t block_bytes_to_hold(std::uint64_t distinct_bytes, std::size_t expected_bytes);

    /// The room for the next chunk: chunk_size bytes plus `spill` more.
    [[nodiscard]] std::span<std::uint8_t> staging() const { return {staging_, chunk_size + spill}; }

    /// Takes the chunk written into staging() and returns the storage that holds its bytes; the
    /// `spilled` bytes written after it become the first of the next staging room.
    std::shared_ptr<std::uint8_t[]> keep(std::size_t spilled = 0);

    /// Where a producer expects its next chunk among those held: the one after its last match.
    struct ChunkHint {
        std::size_t next = SIZE_MAX;
    };

    /// Takes a chunk written elsewhere (chunk_size bytes), as keep() does, and returns the number
    /// of the held chunk with its bytes, tried first at `hint`, which then moves on. A new chunk
    /// is copied into the staging room, which must then hold nothing of a chunk to come.
    std::size_t keep_copy(const std::uint8_t* chunk, ChunkHint& hint);

    /// The storage of held chunk `number`, as keep() returns it.
    [[nodiscard]] std::shared_ptr<std::uint8_t[]> held(std::size_t number) const { return held_[number]; }

    /// The number of distinct chunks held.
    [[nodiscard]] std::size_t distinct_chunks() const { return held_count_; }
    /// The number of chunks kept, copies included.
    [[nodiscard]] std::size_t kept_chunks() const { return kept_; }

    /// What a build with WHEEL_COUNTERS counts (all 0 in other builds). A producer of the
    /// gaps of a wheel tells how many chunks it sieved for each turn: [0] for the first,
    /// [1] to [4] for the four that repeat it, [5] for those past them.
    struct Counters {
        std::array<Counter, 6> sieved_by_turn;
        Counter keeps;            // keep() and keep_copy() calls
        Counter full_comparisons; // chunk_size-byte comparisons with a held chunk
    };
    [[nodiscard]] Counters& counters() { return counters_; }

    /// A fast 64-bit hash of a chunk's bytes.
    static std::uint64_t content_hash(std::span<const std::uint8_t> bytes);

  private:
    static constexpr std::size_t no_chunk = SIZE_MAX;

    [[nodiscard]] bool same_bytes(std::size_t held, const std::uint8_t* bytes);
    // The held chunk with these bytes, tried at `hint` first, or no_chunk; `hash` is then theirs.
    std::size_t find(const std::uint8_t* bytes, std::size_t hint, std::uint64_t& hash);
    void hold(std::uint64_t hash);
    void next_staging(std::size_t spilled);

    Hash hash_;
    // Sized for the expected chunks from the start (their pages taken with the block's), and
    // doubled past them: the first held_count_ are held.
    std::vector<std::shared_ptr<std::uint8_t[]>> held_;
    std::size_t held_count_ = 0;
    TwinTable by_hash_;
    std::shared_ptr<std::uint8_t[]> block_;
    std::size_t block_bytes_ = 0;
    std::size_t next_block_bytes_ = 0;
    std::size_t block_used_ = 0;
    std::uint8_t* staging_ = nullptr;
    std::size_t hint_ = no_chunk;
    std::size_t kept_ = 0;
    Counters counters_;
};

} // namespace wheel::detail
