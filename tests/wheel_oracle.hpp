#pragma once

// Independent sources for the wheel tests: candidates listed by gcd, gap cycles taken from the
// generator's own search.

#include <cstdint>
#include <numeric>
#include <variant>
#include <vector>

#include "generator/table.hpp"
#include "wheel/wheel.hpp"

namespace oracle {

/// A candidate with its index among the wheel's candidates (0 at the first number).
struct Candidate {
    long number;
    long index;
};

/// Lists the numbers in lo .. hi coprime to `primorial`, indexed from `first_number`, which must
/// lie in the range.
inline std::vector<Candidate> candidates(long primorial, long first_number, long lo, long hi)
{
    std::vector<long> numbers;
    for (long x = lo; x <= hi; ++x) {
        if (std::gcd(x, primorial) == 1) {
            numbers.push_back(x);
        }
    }
    long origin = 0;
    while (numbers[static_cast<std::size_t>(origin)] != first_number) {
        ++origin;
    }
    std::vector<Candidate> listed;
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        listed.push_back({numbers[k], static_cast<long>(k) - origin});
    }
    return listed;
}

/// The wheel of the first `count` primes as the generator finds it.
struct Wheel {
    std::vector<wheel::Int> cycle;
    wheel::Slice<wheel::Int> cycle_view;
    long first_number;
    long primorial;
};

inline Wheel wheel_of(std::int32_t count)
{
    const wheelgen::WheelTable table = wheelgen::exact_wheel_table(count);
    const auto& view = std::get<wheel::Slice<wheel::Int>>(table.period);
    long primorial = 1;
    for (const wheel::Int& p : table.base_primes) {
        primorial *= p.get_si();
    }
    return {view.to_vector(), view, table.first_number.get_si(), primorial};
}

} // namespace oracle
