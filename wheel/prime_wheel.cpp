#include "wheel/prime_wheel.hpp"

#include <limits>
#include <numeric>
#include <string>

#include "wheel/detail/gap_sieve.hpp"
#include "wheel/detail/gap_store.hpp"
#include "wheel/error.hpp"
#include "wheel/gap_cycle.hpp"
#include "wheel/gmp_int64.hpp"
#include "wheel/wheel.hpp"

namespace wheel {

namespace {

// Sums, limits and the sieve work in 64 bits and reach GMP through gmp_int64.hpp.

// The search reads five turns of the cycle (turns_read). On the compact path each gap is one byte, and the
// gap store holds a chunk that repeats an earlier one only as a reference. The turns repeat
// one another (x is a candidate exactly when x plus the product of the base primes is), so
// the five take about the memory of one, plus per chunk of every turn a 16-byte reference and
// an 8-byte table entry (doubled while their vectors grow, and the sequence keeps the tables it
// outgrew) and the hash index of the distinct chunks. A few MiB cover the output buffer, the
// sieve patterns and the store's last block. At count 10 this is 1.13 GB against 1.10 GB measured.
Int compact_bytes(const Int& cycle_length)
{
    const unsigned long chunk = GapStore::chunk_size;
    const unsigned long per_reference = 64;
    const unsigned long per_index_entry = 64;
    return cycle_length + (turns_read * per_reference + per_index_entry) * cycle_length / chunk;
}

Error too_large(int count, const std::string& gaps)
{
    return Error("the count of base primes " + std::to_string(count) + " is too large: its gap cycle has " + gaps +
                 " gaps, which need more memory than this machine has");
}

Error beyond_machine_integers(int count)
{
    return Error("the count of base primes " + std::to_string(count) +
                 " is too large: its wheel does not fit 64-bit integers");
}

void require_positive(int count)
{
    if (count < 1) {
        throw Error("the count of base primes must be at least 1, not " + std::to_string(count));
    }
}

std::vector<Int> first_primes(int count)
{
    const Seq<Int>& primes = primesList();
    return std::vector<Int>(primes.begin(), primes.iterator_at(static_cast<std::size_t>(count)));
}

// The compact path holds when every candidate that five turns of gaps (each at most 255) can
// reach, plus a sieve window, stays below 2^63.
bool compact_fits(const Int& cycle_length, const Int& first_number)
{
    const Int reach = first_number + Int(255) * (turns_read * cycle_length + (1UL << 20));
    return reach < int_from(std::numeric_limits<std::int64_t>::max());
}

std::vector<std::uint64_t> machine_primes(const std::vector<Int>& primes)
{
    std::vector<std::uint64_t> values;
    values.reserve(primes.size());
    for (const Int& p : primes) {
        values.push_back(*to_uint64(p));
    }
    return values;
}

PrimeWheel compact_table(std::vector<Int> base_primes, const Int& first_number, const Int& cycle_length,
                         CycleProgress on_progress)
{
    const double expected_gaps = turns_read * cycle_length.get_d();
    std::function<void(std::size_t)> on_window;
    if (on_progress) {
        on_window = [on_progress = std::move(on_progress), expected_gaps](std::size_t produced) {
            on_progress(static_cast<double>(produced), expected_gaps);
        };
    }
    const Seq<std::uint8_t> gaps = sieved_gaps(machine_primes(base_primes), *to_uint64(first_number),
                                               std::uint64_t{1} << 63, std::move(on_window));
    const Slice<std::uint8_t> period = get_period(gaps);
    // At most 2^56 gaps of at most 255 each: the sum fits 64 bits.
    std::uint64_t sum = 0;
    // A run is one chunk at most, whose sum fits 32 bits: the narrow sum vectorizes.
    period.for_each_run([&sum](std::span<const std::uint8_t> run) {
        sum += std::accumulate(run.begin(), run.end(), std::uint32_t{0});
    });
    return {std::move(base_primes), first_number, period, int_from(sum)};
}

} // namespace

PrimeWheel prime_wheel(int count, std::uint64_t memory_limit, CycleProgress on_progress)
{
    require_positive(count);
    // The cycle has the product of p - 1 over the base primes as its length; the bound grows
    // with each prime, so a hopeless count is refused after a few primes, not 2^31 of them.
    const Int limit = int_from(memory_limit);
    const Seq<Int>& primes = primesList();
    Int cycle_length = 1;
    bool fits = true;
    for (int i = 0; i < count; ++i) {
        cycle_length *= primes[static_cast<std::size_t>(i)] - 1;
        // Once refused, a few more primes give the message the cycle length itself, or a length
        // past the limit: the bytes a gap needs grow with the cycle, so the refusal stands.
        fits = fits && compact_bytes(cycle_length) + int_from(fixed_memory_overhead) <= limit;
        if (!fits && (i + 1 == count || cycle_length > limit)) {
            throw too_large(count, i + 1 == count ? cycle_length.get_str() : "more than " + cycle_length.get_str());
        }
    }
    // Past the compact path's reach (count 15 on, 8.5e16 gaps a turn) the exact path would need
    // hundreds of bytes per gap, far more than any machine has: refused whatever the limit.
    const Int& first_number = primes[static_cast<std::size_t>(count)];
    if (!compact_fits(cycle_length, first_number)) {
        throw beyond_machine_integers(count);
    }
    return compact_table(first_primes(count), first_number, cycle_length, std::move(on_progress));
}

} // namespace wheel
