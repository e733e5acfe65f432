#include "generator/wheel_table.hpp"

#include <string>

#include "generator/failure.hpp"

namespace wheelgen {

namespace {

void require_positive(std::int32_t count)
{
    if (count < 1) {
        throw Failure("the count of base primes must be at least 1, not " + std::to_string(count));
    }
}

std::vector<wheel::Int> first_primes(std::int32_t count)
{
    const wheel::Seq<wheel::Int>& primes = wheel::primesList();
    return std::vector<wheel::Int>(primes.begin(), primes.iterator_at(static_cast<std::size_t>(count)));
}

} // namespace

WheelTable exact_wheel_table(std::int32_t count)
{
    require_positive(count);
    std::vector<wheel::Int> base_primes = first_primes(count);
    const wheel::Int first_number = wheel::primesList()[static_cast<std::size_t>(count)];
    const wheel::Slice<wheel::Int> period = wheel::get_period(wheel::rzn(wheel::nums(first_number, base_primes)));
    wheel::Int period_sum = 0;
    for (const wheel::Int& gap : period) {
        period_sum += gap;
    }
    return {std::move(base_primes), first_number, period, period_sum};
}

} // namespace wheelgen
