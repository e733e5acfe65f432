#include "generator/wheel_table.hpp"

#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <string>

#include "generator/failure.hpp"
#include "generator/gap_sieve.hpp"
#include "generator/memory_bound.hpp"
#include "wheel/gmp_int64.hpp"

namespace wheelgen {

namespace {

using wheel::Int;

// Sums, limits and the sieve work in 64 bits and reach GMP as unsigned long.
static_assert(sizeof(unsigned long) == sizeof(std::uint64_t));

// The search reads five turns of the cycle.
constexpr unsigned long turns_read = 5;

// The bytes of the distinct chunks of the gaps, where they can be told in advance: when a turn
// is whole chunks (from count 8 on), the turns after the first repeat its chunks one for one.
// Otherwise 0, and the store sizes its blocks itself; such wheels are small.
std::size_t distinct_bytes(const Int& cycle_length)
{
    const std::optional<std::uint64_t> length = wheel::to_uint64(cycle_length);
    return length && *length % GapStore::chunk_size == 0 && std::in_range<std::size_t>(*length)
               ? static_cast<std::size_t>(*length)
               : 0;
}

Failure too_large(std::int32_t count, const std::string& gaps, wheel::MemoryRoom::Limit limit)
{
    return Failure("the count of base primes " + std::to_string(count) + " is too large: its gap cycle has " + gaps +
                   " gaps, which need more memory than " + std::string(limit_phrase(limit)));
}

Failure beyond_machine_integers(std::int32_t count)
{
    return Failure("the count of base primes " + std::to_string(count) +
                   " is too large: its wheel does not fit 64-bit integers");
}

void require_positive(std::int32_t count)
{
    if (count < 1) {
        throw Failure("the count of base primes must be at least 1, not " + std::to_string(count));
    }
}

std::vector<Int> first_primes(std::int32_t count)
{
    const wheel::Seq<Int>& primes = wheel::primesList();
    return std::vector<Int>(primes.begin(), primes.iterator_at(static_cast<std::size_t>(count)));
}

Int sum_of(const auto& period)
{
    Int sum = 0;
    for (const auto& gap : period) {
        sum += gap;
    }
    return sum;
}

// The compact path holds when every candidate that five turns of gaps (each at most 255) can
// reach, plus a sieve window, stays below 2^63.
bool compact_fits(const Int& cycle_length, const Int& first_number)
{
    const Int reach = first_number + Int(255) * (turns_read * cycle_length + (1UL << 20));
    return reach < Int(std::numeric_limits<std::int64_t>::max());
}

std::vector<std::uint64_t> machine_primes(const std::vector<Int>& primes)
{
    std::vector<std::uint64_t> values;
    values.reserve(primes.size());
    for (const Int& p : primes) {
        values.push_back(p.get_ui());
    }
    return values;
}

Int cycle_length_of(const std::vector<Int>& base_primes)
{
    Int length = 1;
    for (const Int& p : base_primes) {
        length *= p - 1;
    }
    return length;
}

WheelTable compact_table(std::vector<Int> base_primes, const Int& first_number, const Int& cycle_length,
                         Progress* progress)
{
    const double expected_gaps = turns_read * cycle_length.get_d();
    const wheel::Seq<std::uint8_t> gaps = sieved_gaps(
        machine_primes(base_primes), first_number.get_ui(), std::uint64_t{1} << 63,
        [progress, expected_gaps](std::size_t produced) {
            report_progress(progress, "searching the gap cycle", static_cast<double>(produced), expected_gaps);
        },
        std::make_shared<GapStore>(GapStore::content_hash, distinct_bytes(cycle_length)));
    const wheel::Slice<std::uint8_t> period = wheel::get_period(gaps);
    // At most 2^56 gaps of at most 255 each: the sum fits 64 bits.
    unsigned long sum = 0;
    // A run is one chunk at most, whose sum fits 32 bits: the narrow sum vectorizes.
    period.for_each_run([&sum](std::span<const std::uint8_t> run) {
        sum += std::accumulate(run.begin(), run.end(), std::uint32_t{0});
    });
    return {std::move(base_primes), first_number, period, Int(sum)};
}

} // namespace

WheelTable wheel_table(std::int32_t count, const wheel::MemoryRoom& room, Progress* progress)
{
    require_positive(count);
    // The cycle has the product of p - 1 over the base primes as its length; the bound grows
    // with each prime, so a hopeless count is refused after a few primes, not 2^31 of them.
    const Int limit = wheel::int_from(room.bytes);
    const wheel::Seq<Int>& primes = wheel::primesList();
    Int cycle_length = 1;
    bool fits = true;
    for (std::int32_t i = 0; i < count; ++i) {
        cycle_length *= primes[static_cast<std::size_t>(i)] - 1;
        // Once refused, a few more primes give the message the cycle length itself, or a length
        // past the limit: the bytes a gap needs grow with the cycle, so the refusal stands.
        fits = fits && compact_memory_need(cycle_length) <= limit;
        if (!fits && (i + 1 == count || cycle_length > limit)) {
            throw too_large(count, i + 1 == count ? cycle_length.get_str() : "more than " + cycle_length.get_str(),
                            room.binding);
        }
    }
    // Past the compact path's reach (count 15 on, 8.5e16 gaps a turn) the exact path would need
    // hundreds of bytes per gap, far more than any machine has: refused whatever the limit.
    const Int& first_number = primes[static_cast<std::size_t>(count)];
    if (!compact_fits(cycle_length, first_number)) {
        throw beyond_machine_integers(count);
    }
    return compact_table(first_primes(count), first_number, cycle_length, progress);
}

WheelTable exact_wheel_table(std::int32_t count)
{
    require_positive(count);
    std::vector<Int> base_primes = first_primes(count);
    const Int first_number = wheel::primesList()[static_cast<std::size_t>(count)];
    const wheel::Slice<Int> period = wheel::get_period(wheel::rzn(wheel::nums(first_number, base_primes)));
    return {std::move(base_primes), first_number, period, sum_of(period)};
}

WheelTable compact_wheel_table(std::int32_t count, Progress* progress)
{
    require_positive(count);
    std::vector<Int> base_primes = first_primes(count);
    const Int first_number = wheel::primesList()[static_cast<std::size_t>(count)];
    const Int cycle_length = cycle_length_of(base_primes);
    if (!compact_fits(cycle_length, first_number)) {
        throw beyond_machine_integers(count);
    }
    return compact_table(std::move(base_primes), first_number, cycle_length, progress);
}

} // namespace wheelgen
