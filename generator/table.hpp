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

/// Returns the wheel of the first `count` primes by the library's compact path (wheel::prime_wheel),
/// its search bounded by `room` (the run cuts it, less what it takes after the search), with the
/// search shown on `progress`; throws its wheel::Error.
WheelTable wheel_table(std::int32_t count, const wheel::MemoryRoom& room, Progress* progress = nullptr);

/// Returns the same wheel on exact integers throughout: the gap cycle of
/// rzn(nums(first number, base primes)). About 100 bytes and a third of a microsecond per gap
/// read (BENCHMARKS.md, Library).
WheelTable exact_wheel_table(std::int32_t count);

} // namespace wheelgen
