#include <cstdint>
#include <optional>

#include "wheel/detail/gap_sieve.hpp"
#include "wheel/detail/gap_store.hpp"
#include "wheel/gmp_int64.hpp"
#include "wheel/prime_wheel.hpp"

namespace wheel {

namespace {

// Small constants, all within 32 bits, so that they meet GMP as int on every platform.

// The chunk references of the sequence, taken for the chunks the search reads before it
// starts (reserve_chunks): a 16-byte shared pointer and an 8-byte table entry a chunk.
constexpr int bytes_per_reference = 24;
// Per distinct chunk of a store that sizes itself (counts 1 to 7): its 16-byte pointer in a
// vector that doubles (the old one alive while it is copied) and the index's 16-byte slots, at
// most a quarter full and doubled in the same way.
constexpr int bytes_per_distinct_chunk = 144;
// The sieve's window and patterns, the period's slice and what the heap grows by around them:
// measured 0.4 MB for counts 1 to 7, whose store is one 256 KiB block.
constexpr int beside = 512 << 10;

Int ceil_div(const Int& a, const Int& b)
{
    return (a + b - 1) / b;
}

} // namespace

Int prime_wheel_memory(const IntArg& cycle_length_argument)
{
    const Int& cycle_length = cycle_length_argument.value();
    const Int chunk = int_from(detail::GapStore::chunk_size);
    // The bytes of distinct chunks among the gaps, at most: when a turn is whole chunks each
    // later turn repeats the first chunk for chunk; otherwise the chunks repeat once the turns
    // line up with them again, after lcm(turn, chunk) gaps (counts 1 to 7, whose turns are short).
    Int distinct;
    mpz_lcm(distinct.get_mpz_t(), cycle_length.get_mpz_t(), chunk.get_mpz_t());
    // What the store maps, and its vector and index where it expects a turn of whole chunks,
    // are told exactly where they fit 64 bits; beyond, the store is at least the distinct
    // bytes, which no machine has.
    Int store = distinct;
    Int index = bytes_per_distinct_chunk * ceil_div(distinct, chunk);
    const std::optional<std::uint64_t> distinct_64 = to_uint64(distinct);
    if (distinct_64 && *distinct_64 <= (std::uint64_t{1} << 62)) {
        const std::size_t expected = distinct == cycle_length ? static_cast<std::size_t>(*distinct_64) : 0;
        store = int_from(detail::GapStore::block_bytes_to_hold(*distinct_64, expected));
        if (expected > 0) {
            index = int_from(detail::GapStore::index_bytes(expected));
        }
    }
    const Int chunks_read = ceil_div(detail::turns_read * cycle_length, chunk) + detail::chunks_past_the_turns;
    return store + index + bytes_per_reference * chunks_read + beside;
}

} // namespace wheel
