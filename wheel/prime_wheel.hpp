#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "wheel/int.hpp"
#include "wheel/sequence.hpp"
#include "wheel/usable_memory.hpp"

namespace wheel {

/// The wheel of the first k primes, each value computed once.
struct PrimeWheel {
    /// The first k primes, 2, 3, 5, ...
    std::vector<Int> base_primes;
    /// The (k + 1)-th prime: the candidate of index 0.
    Int first_number;
    /// The gap cycle, one byte per gap, viewed in the memoized gap sequence that the search read
    /// (the same values as get_period(rzn(nums(first_number, base_primes)))).
    Slice<std::uint8_t> period;
    /// The sum of the cycle: the length of one turn, the product of the base primes.
    Int period_sum;
};

/// The memory of a run beside its gaps: the program, an output buffer, the sieve patterns and the
/// store's last block. Counts 1 to 7 run under an address-space limit of 6 MB, count 8 under 8 MB.
inline constexpr std::uint64_t fixed_memory_overhead = std::uint64_t{8} << 20;

/// Hears how far the search has come: the gaps produced so far, and about how many it will read.
using CycleProgress = std::function<void(double done, double total)>;

/// Returns the wheel of the first `count` primes: the gap cycle that get_period finds in the
/// gaps of the candidates, by the compact path (one byte per gap, candidates sieved on 64-bit
/// integers, repeated chunks of gaps held once). Before the search, throws Error when the search
/// would need more than `memory_limit` bytes (with fixed_memory_overhead counted in), when its
/// checks do not prove that every candidate fits 64-bit integers (count 15 on, whose search no
/// machine could hold on exact integers either), or when the count is below 1. Time and memory
/// are linear in the cycle length: about 5 bytes per gap; count 8 (1,658,880 gaps) takes about
/// 10 ms. `on_progress` hears the search after each sieve window.
PrimeWheel prime_wheel(int count, std::uint64_t memory_limit = usable_memory(), CycleProgress on_progress = {});

} // namespace wheel
