/*
 * Builds a WheelTable in two ways: wheel_table moves the results out of the library's search,
 * while exact_wheel_table derives them from the memoized primes on exact integers.
 */
#include "generator/table.hpp"

#include <cstdint>
#include <string>
#include <utility>

namespace wheelgen {

WheelTable wheel_table(std::int32_t count, const wheel::MemoryRoom& room, Progress* progress)
{
    wheel::CycleProgress on_progress;
    if (progress != nullptr) {
        on_progress = [progress](double done, double total) {
            progress->update("searching the gap cycle", done, total);
        };
    }
    wheel::PrimeWheel wheel = wheel::prime_wheel(count, room, std::move(on_progress));
    return {std::move(wheel.base_primes), std::move(wheel.first_number), std::move(wheel.period),
            std::move(wheel.period_sum)};
}

WheelTable exact_wheel_table(std::int32_t count)
{
    // Checked before the casts below, which would turn a negative count into a huge index.
    if (count < 1) {
        throw wheel::Error("the count of base primes must be at least 1, not " + std::to_string(count));
    }
    const wheel::Seq<wheel::Int>& primes = wheel::primesList();
    std::vector<wheel::Int> base_primes(primes.begin(), primes.iterator_at(static_cast<std::size_t>(count)));
    // Indexes start at 0: for count 3 the base is 2, 3, 5 and this is 7.
    const wheel::Int& first_number = primes[static_cast<std::size_t>(count)];
    const wheel::Slice<wheel::Int> period = wheel::get_period(wheel::rzn(wheel::nums(first_number, base_primes)));
    // For count 3 the gaps 4, 2, 4, 2, 4, 6, 2, 6 give 30, which is 2 * 3 * 5.
    wheel::Int sum = 0;
    for (const wheel::Int& gap : period) {
        sum += gap;
    }
    return {std::move(base_primes), first_number, period, sum};
}

} // namespace wheelgen
