// Counts the primes up to a limit with a wheel sieve on the wheel library, and checks the index
// mapping's round trip on the same wheel:
//   cpp_wheel [LIMIT [COUNT]]     (defaults: 10000000 and the wheel of the first 4 primes)
//
// The sieve keeps one byte per wheel candidate: the wheel of 2, 3, 5 and 7 leaves 48 numbers in
// every 210, so 10^7 takes 2.3 MB instead of 10 MB. Candidate p crosses out p * q for every
// candidate q >= p, found by index, so each crossing is two mappings of PrecomputedWheel.

#include <wheel/wheel.hpp>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The number of primes up to `limit`, the wheel's own base primes included.
std::int64_t count_primes(const wheel::PrimeWheel& compact, const wheel::PrecomputedWheel& w, std::int64_t limit)
{
    std::int64_t count = 0;
    for (const wheel::Int& p : compact.base_primes) {
        count += p <= wheel::int_from(limit) ? 1 : 0;
    }
    if (limit < w.find_num_by_idx(std::int64_t{0})) {
        return count;
    }
    // On std::int64_t arguments the mappings work on machine words and throw wheel::Error for
    // a result that does not fit, instead of wrapping.
    const std::int64_t last = w.find_idx_by_num(limit);
    std::vector<std::uint8_t> composite(static_cast<std::size_t>(last) + 1);
    for (std::int64_t i = 0; i <= last; ++i) {
        if (composite[static_cast<std::size_t>(i)] != 0) {
            continue;
        }
        ++count;
        const std::int64_t p = w.find_num_by_idx(i);
        for (std::int64_t j = i;; ++j) {
            const std::int64_t q = w.find_num_by_idx(j);
            if (q > limit / p) {
                break;
            }
            composite[static_cast<std::size_t>(w.find_idx_by_num(p * q))] = 1;
        }
    }
    return count;
}

// Every index of two turns on both sides of 0 maps to a candidate that maps back to it, and every
// number between two neighbouring candidates maps to the lower one.
bool round_trip_holds(const wheel::PrecomputedWheel& w, std::int64_t turns)
{
    const auto length = static_cast<std::int64_t>(w.cycle_length());
    for (std::int64_t i = -turns * length; i < turns * length; ++i) {
        const std::int64_t number = w.find_num_by_idx(i);
        const std::int64_t next = w.find_num_by_idx(i + 1);
        for (std::int64_t x = number; x < next; ++x) {
            if (w.find_idx_by_num(x) != i) {
                std::cerr << "number " << x << " maps to index " << w.find_idx_by_num(x) << ", not " << i << '\n';
                return false;
            }
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const std::int64_t limit = argc > 1 ? std::stoll(argv[1]) : 10'000'000;
        const int count = argc > 2 ? std::stoi(argv[2]) : 4;
        // The compact cycle: one byte per gap, by the same path as `wheelgen COUNT`.
        const wheel::PrimeWheel compact = wheel::prime_wheel(count);
        // Its index mapping in constant time: tables of about a byte per number of one turn.
        const wheel::PrecomputedWheel w(compact);
        std::cout << "wheel of the first " << count << " primes: " << compact.period.size() << " gaps, period sum "
                  << compact.period_sum << ", first number " << compact.first_number << '\n';
        std::cout << count_primes(compact, w, limit) << " primes up to " << limit << '\n';
        // The lazy operations find the same cycle on exact integers (about 100 bytes a gap).
        const wheel::Slice<wheel::Int> exact =
            wheel::get_period(wheel::rzn(wheel::nums(compact.first_number, compact.base_primes)));
        const std::vector<std::uint8_t> bytes = compact.period.to_vector();
        if (exact.size() != bytes.size() || !std::equal(bytes.begin(), bytes.end(), exact.begin())) {
            std::cerr << "the lazy operations find another cycle\n";
            return 1;
        }
        if (!round_trip_holds(w, 2)) {
            return 1;
        }
        std::cout << "the index mapping round trip holds over 4 turns\n";
    } catch (const std::exception& e) {
        std::cerr << "cpp_wheel: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
