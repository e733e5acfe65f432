#include "generator/memory_bound.hpp"

#include <cstdint>
#include <optional>

#include "generator/gap_store.hpp"
#include "generator/output.hpp"
#include "wheel/gmp_int64.hpp"

namespace wheelgen {

namespace {

using wheel::Int;

// The search reads five turns of gaps, and the sieve runs up to a window (32 KiB of 8 bits, 64
// chunks) past them; a few chunks more cover the screening read ahead.
constexpr int turns_read = 5;
constexpr int chunks_past_the_turns = 128;

// The chunk references of the sequence: a vector of 16-byte shared pointers that doubles (the
// old one lives until the new one is filled) and tables of 8-byte pointers that double and are
// all kept, so at the peak 32 bytes per chunk of the largest capacity.
constexpr int bytes_per_table_slot = 32;
// Per distinct chunk: its 16-byte pointer in a doubling vector, a 32-byte node of the hash
// index and its bucket, with the buckets doubled while they grow.
constexpr int bytes_per_distinct_chunk = 64;
// The output buffer, taken at the first write.
constexpr int output_buffer = static_cast<int>(Output::default_capacity);
// The 576 KiB text tables of gap pairs that long cycles render with.
constexpr int rendering_tables = (1 << 16) * 9;
constexpr int rendering_tables_from = 1 << 20; // gaps
// Small constants, all within 32 bits, so that they meet GMP as int on every platform.

// The sieve's window and patterns, the period's slice and what the heap grows by around them:
// measured 0.4 MB for counts 1 to 7, whose store is one 256 KiB block.
constexpr int beside = 512 << 10;

Int ceil_div(const Int& a, const Int& b)
{
    return (a + b - 1) / b;
}

// The bytes of distinct chunks among the gaps, at most: when a turn is whole chunks each later
// turn repeats the first chunk for chunk; otherwise the chunks repeat once the turns line up
// with them again, after lcm(turn, chunk) gaps (counts 1 to 7, whose turns are short).
Int distinct_bytes(const Int& cycle_length)
{
    const Int chunk = wheel::int_from(GapStore::chunk_size);
    Int lcm;
    mpz_lcm(lcm.get_mpz_t(), cycle_length.get_mpz_t(), chunk.get_mpz_t());
    return lcm;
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

Int compact_memory_need(const Int& cycle_length)
{
    const Int chunk = wheel::int_from(GapStore::chunk_size);
    const Int distinct = distinct_bytes(cycle_length);
    // What the store maps is told exactly where it fits 64 bits; beyond, it is at least the
    // distinct bytes, which no machine has.
    Int store = distinct;
    const std::optional<std::uint64_t> distinct_64 = wheel::to_uint64(distinct);
    if (distinct_64 && *distinct_64 <= (std::uint64_t{1} << 62)) {
        const std::size_t expected = distinct == cycle_length ? static_cast<std::size_t>(*distinct_64) : 0;
        store = wheel::int_from(GapStore::block_bytes_to_hold(*distinct_64, expected));
    }
    const Int chunks_read = ceil_div(turns_read * cycle_length, chunk) + chunks_past_the_turns;
    Int need = store + bytes_per_table_slot * table_capacity(chunks_read) +
               bytes_per_distinct_chunk * ceil_div(store, chunk) + output_buffer + beside;
    if (cycle_length >= rendering_tables_from) {
        need += rendering_tables;
    }
    return need;
}

std::string_view limit_phrase(wheel::MemoryRoom::Limit limit)
{
    using Limit = wheel::MemoryRoom::Limit;
    switch (limit) {
    case Limit::address_space:
        return "the address-space limit leaves";
    case Limit::data:
        return "the data limit leaves";
    case Limit::control_group:
        return "the memory limit of its control group leaves";
    case Limit::job_object:
        return "the memory limit of its job object leaves";
    case Limit::machine:
        break;
    }
    return "this machine has";
}

} // namespace wheelgen
