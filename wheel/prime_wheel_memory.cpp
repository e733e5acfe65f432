#include <cstdint>
#include <optional>

#include "wheel/detail/gap_sieve.hpp"
#include "wheel/detail/gap_store.hpp"
#include "wheel/gmp_int64.hpp"
#include "wheel/prime_wheel.hpp"

namespace wheel {

namespace {

// Small constants, all within 32 bits, so that they meet GMP as int on every platform.

// The search reads turns_read turns of gaps, and the sieve runs up to a window (32 KiB of 8
// bits, 64 chunks) past them; a few chunks more cover the screening read ahead.
constexpr int chunks_past_the_turns = 128;
// The chunk references of the sequence: a vector of 16-byte shared pointers that doubles (the
// old one lives until the new one is filled) and tables of 8-byte pointers that double and are
// all kept, so at the peak 32 bytes per chunk of the largest capacity.
constexpr int bytes_per_table_slot = 32;
// Per distinct chunk: its 16-byte pointer in a doubling vector, a 32-byte node of the hash
// index and its bucket, with the buckets doubled while they grow.
constexpr int bytes_per_distinct_chunk = 64;
// The sieve's window and patterns, the period's slice and what the heap grows by around them:
// measured 0.4 MB for counts 1 to 7, whose store is one 256 KiB block.
constexpr int beside = 512 << 10;

Int ceil_div(const Int& a, const Int& b)
{
    return (a + b - 1) / b;
}

// The smallest power of two times 16 that holds `slots`: the capacity the tables grow to.
Int table_capacity(const Int& slots)
{
    Int capacity = 16;
    while (capacity < slots) {
        capacity *= 2;
    }
    return capacity;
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
    // What the store maps is told exactly where it fits 64 bits; beyond, it is at least the
    // distinct bytes, which no machine has.
    Int store = distinct;
    const std::optional<std::uint64_t> distinct_64 = to_uint64(distinct);
    if (distinct_64 && *distinct_64 <= (std::uint64_t{1} << 62)) {
        const std::size_t expected = distinct == cycle_length ? static_cast<std::size_t>(*distinct_64) : 0;
        store = int_from(detail::GapStore::block_bytes_to_hold(*distinct_64, expected));
    }
    const Int chunks_read = ceil_div(detail::turns_read * cycle_length, chunk) + chunks_past_the_turns;
    return store + bytes_per_table_slot * table_capacity(chunks_read) +
           bytes_per_distinct_chunk * ceil_div(store, chunk) + beside;
}

} // namespace wheel
