#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "generator/progress.hpp"
#include "wheel/wheel.hpp"

namespace wheelgen {

/// The four values of a generated table, each computed once and shared by all its uses.
struct WheelTable {
    std::vector<wheel::Int> base_primes;
    wheel::Int first_number;
    /// The gap cycle, viewed in the memoized gap sequence that the search read: one byte per
    /// gap on the compact path, exact integers on the exact one.
    std::variant<wheel::Slice<std::uint8_t>, wheel::Slice<wheel::Int>> period;
    wheel::Int period_sum;
};

/// Returns the wheel of the first `count` primes: the gap cycle that get_period finds in the
/// gaps of the candidates, by the compact path (one byte per gap, candidates sieved on 64-bit
/// integers). Before the search, throws Failure when the search would need more memory than
/// `room` leaves (compact_memory_need), naming the limit that binds, when the compact path's checks do not prove every value fits (count 15
/// on, whose search no machine could hold on exact integers either), or when the count is below
/// 1. Time and memory are linear in the cycle length: about 1.06 bytes per gap.
WheelTable wheel_table(std::int32_t count, const wheel::MemoryRoom& room, Progress* progress = nullptr);

/// Returns the same wheel on exact integers throughout: the gap cycle of
/// rzn(nums(first number, base primes)). About 100 bytes and a microsecond per gap.
WheelTable exact_wheel_table(std::int32_t count);

/// Returns the same wheel by the compact path alone, with no memory bound; throws Failure when
/// its values are not proven to fit.
WheelTable compact_wheel_table(std::int32_t count, Progress* progress = nullptr);

} // namespace wheelgen
