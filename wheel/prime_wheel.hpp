#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "wheel/int.hpp"
#include "wheel/int_arg.hpp"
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
    /// (the same values as get_period(rzn(nums(first_number, base_primes)))). It keeps that
    /// sequence alive: one turn of one-byte gaps, the later turns it read held as references.
    Slice<std::uint8_t> period;
    /// The sum of the cycle: the length of one turn, the product of the base primes.
    Int period_sum;
};

/// Hears how far the search has come: the gaps it has read so far (those produced, up to the
/// total), and the total it reads, five turns; the last call has `done` equal to `total`.
using CycleProgress = std::function<void(double done, double total)>;

/// Returns the wheel of the first `count` primes: the gap cycle that get_period finds in the
/// gaps of the candidates, by the compact path (one byte per gap, candidates sieved on 64-bit
/// integers, repeated chunks of gaps held once). Before the search, throws Error when the search
/// would need more memory than `room` leaves (prime_wheel_memory), naming the cycle length
/// (exactly through count 16, "more than" the first length past 2^64 beyond) and the limit that
/// binds, or the given room where the caller passed a byte count; when its checks do not prove
/// that every candidate fits 64-bit integers (counts 15 and 16 under a room of more than their
/// 8.5e16 and 4.4e18 bytes, which no machine has); or when the count is below 1. Time
/// and memory are linear in the cycle length: about one byte per gap of one turn; count 8
/// (1,658,880 gaps) takes about a millisecond (BENCHMARKS.md, Library). `on_progress` hears the
/// search after each sieve window.
PrimeWheel prime_wheel(int count, const MemoryRoom& room = memory_room(), CycleProgress on_progress = {});

/// Returns the bytes that prime_wheel's search of a gap cycle of `cycle_length` gaps adds to
/// the process at its peak: the gap store's blocks, the sequence's chunk tables, the store's
/// index and the sieve. The address space it adds and its resident memory differ by about 1 %,
/// so one figure serves for every limit. Exact for the store, a bound for the rest: at count 9
/// 0.6 % and at count 10 0.1 % above what the kernel counts.
Int prime_wheel_memory(const IntArg& cycle_length);

} // namespace wheel
