#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "wheel/wheel.hpp"

namespace wheelgen {

/// The four values of a generated table, each computed once and shared by all its uses.
struct WheelTable {
    std::vector<wheel::Int> base_primes;
    wheel::Int first_number;
    /// The gap cycle, viewed in the memoized gap sequence that the search read.
    std::variant<wheel::Slice<std::uint8_t>, wheel::Slice<wheel::Int>> period;
    wheel::Int period_sum;
};

/// Returns the wheel of the first `count` primes, on exact integers throughout: the gap cycle
/// of rzn(nums(first number, base primes)). Throws Failure for a count below 1.
WheelTable exact_wheel_table(std::int32_t count);

} // namespace wheelgen
