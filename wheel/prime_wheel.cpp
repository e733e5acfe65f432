#include "wheel/prime_wheel.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "wheel/detail/gap_sieve.hpp"
#include "wheel/detail/gap_store.hpp"
#include "wheel/detail/limit_words.hpp"
#include "wheel/detail/shared_prime_wheel.hpp"
#include "wheel/detail/shared_room.hpp"
#include "wheel/detail/usable_memory.hpp"
#include "wheel/error.hpp"
#include "wheel/gap_cycle.hpp"
#include "wheel/gmp_int64.hpp"
#include "wheel/wheel.hpp"

namespace wheel {

namespace {

// The sum of a run's bytes, one chunk at most, whose sum fits 32 bits: the narrow sum vectorizes.
std::uint64_t plain_byte_sum(std::span<const std::uint8_t> bytes)
{
    return std::accumulate(bytes.begin(), bytes.end(), std::uint32_t{0});
}

#if defined(__SSE2__)
// SSE2 (every x86-64 has it): the sum of absolute differences against zero adds sixteen bytes
// into two 64-bit lanes in one instruction: with the load and the lane add, 0.2 instructions a
// byte where the widening sum takes 1.1 (a gap cycle of count 10 is 1 G bytes).
std::uint64_t byte_sum(std::span<const std::uint8_t> bytes)
{
    const std::size_t whole = bytes.size() / 16 * 16;
    __m128i lanes = _mm_setzero_si128();
    for (std::size_t i = 0; i < whole; i += 16) {
        const __m128i part = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
        lanes = _mm_add_epi64(lanes, _mm_sad_epu8(part, _mm_setzero_si128()));
    }
    std::array<std::uint64_t, 2> halves{};
    _mm_storeu_si128(reinterpret_cast<__m128i*>(halves.data()), lanes);
    return halves[0] + halves[1] + plain_byte_sum(bytes.subspan(whole));
}
#else
std::uint64_t byte_sum(std::span<const std::uint8_t> bytes)
{
    return plain_byte_sum(bytes);
}
#endif

// Sums, limits and the sieve work in 64 bits and reach GMP through gmp_int64.hpp.

// The bytes of the distinct chunks of the gaps, where they can be told in advance: when a turn
// is whole chunks (from count 8 on), the turns after the first repeat its chunks one for one.
// Otherwise 0, and the store sizes its blocks itself; such wheels are small.
std::size_t distinct_bytes(const Int& cycle_length)
{
    const std::optional<std::uint64_t> length = to_uint64(cycle_length);
    return length && *length % detail::GapStore::chunk_size == 0 && std::in_range<std::size_t>(*length)
               ? static_cast<std::size_t>(*length)
               : 0;
}

MemoryRefusal too_large(int count, const std::string& gaps, const MemoryRoom& room)
{
    return MemoryRefusal("the count of base primes " + std::to_string(count) + " is too large: its gap cycle has " +
                         gaps + " gaps, which need more memory than " + detail::limit_words(room));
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
    const Int reach = first_number + Int(255) * (detail::turns_read * cycle_length + (1UL << 20));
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

PrimeWheel compact_table(int count, std::vector<Int> base_primes, const Int& first_number, const Int& cycle_length,
                         const Int& need, CycleProgress on_progress, detail::SharedRoomCheck::Reader read_room)
{
    // The store takes its pages in steps, and the run is refused, its memory given back, once
    // the control group no longer holds what it still needs (SharedRoomCheck): runs started
    // together in one group are refused rather than killed.
    const detail::GapStore::StepCheck before_step =
        [check = std::make_shared<detail::SharedRoomCheck>(
             to_uint64(need).value_or(std::numeric_limits<std::uint64_t>::max()), std::move(read_room)),
         count, &cycle_length](std::size_t resident) {
            if (!check->may_go_on(resident)) {
                throw too_large(count, cycle_length.get_str(), MemoryRoom(0, MemoryRoom::Limit::control_group));
            }
        };
    const double expected_gaps = detail::turns_read * cycle_length.get_d();
    std::function<void(std::size_t)> on_window;
    if (on_progress) {
        // The sieve runs a window past the gaps the search reads: those are what is done.
        on_window = [on_progress = std::move(on_progress), expected_gaps](std::size_t produced) {
            on_progress(std::min(static_cast<double>(produced), expected_gaps), expected_gaps);
        };
    }
    const std::size_t expected = distinct_bytes(cycle_length);
    Seq<std::uint8_t> gaps = detail::sieved_gaps(
        machine_primes(base_primes), *to_uint64(first_number), std::uint64_t{1} << 63, std::move(on_window),
        std::make_shared<detail::GapStore>(detail::GapStore::content_hash, expected, before_step));
    // The references to the chunks the search reads are taken before it starts as well, after
    // one more check: a run that arrives while this one searches finds all of its memory taken.
    if (expected > 0) {
        before_step(detail::GapStore::taken_once_made(expected));
    }
    detail::reserve_chunks(gaps,
                           static_cast<std::size_t>(detail::turns_read * *to_uint64(cycle_length) +
                                                    detail::chunks_past_the_turns * detail::GapStore::chunk_size));
    const Slice<std::uint8_t> period = get_period(gaps);
    // At most 2^56 gaps of at most 255 each: the sum fits 64 bits.
    std::uint64_t sum = 0;
    period.for_each_run([&sum](std::span<const std::uint8_t> run) { sum += byte_sum(run); });
    return {std::move(base_primes), first_number, period, int_from(sum)};
}

} // namespace

PrimeWheel prime_wheel(int count, const MemoryRoom& room, CycleProgress on_progress)
{
    return detail::prime_wheel_sharing(count, room, std::move(on_progress), detail::shared_memory_reader());
}

PrimeWheel detail::prime_wheel_sharing(int count, const MemoryRoom& room, CycleProgress on_progress,
                                       SharedRoomCheck::Reader read_room)
{
    require_positive(count);
    // The cycle has the product of p - 1 over the base primes as its length; the bound grows
    // with each prime, so a hopeless count is refused after a few primes, not 2^31 of them.
    const Int limit = int_from(room.bytes);
    // Once refused, the refusal names the cycle length exactly while it fits 64 bits (through
    // count 16), a few more primes at most; past that, the first length beyond 2^64.
    const Int exact_up_to = int_from(UINT64_MAX);
    const Seq<Int>& primes = primesList();
    Int cycle_length = 1;
    Int need;
    bool fits = true;
    for (int i = 0; i < count; ++i) {
        cycle_length *= primes[static_cast<std::size_t>(i)] - 1;
        // The bytes a gap needs grow with the cycle, so a refusal stands for every later prime.
        if (fits) {
            need = prime_wheel_memory(cycle_length);
            fits = need <= limit;
        }
        if (!fits && (i + 1 == count || cycle_length > exact_up_to)) {
            throw too_large(count, i + 1 == count ? cycle_length.get_str() : "more than " + cycle_length.get_str(),
                            room);
        }
    }
    // Past the compact path's reach (count 15 on, 8.5e16 gaps a turn) the exact path would need
    // hundreds of bytes per gap, far more than any machine has: refused whatever the limit.
    const Int& first_number = primes[static_cast<std::size_t>(count)];
    if (!compact_fits(cycle_length, first_number)) {
        throw beyond_machine_integers(count);
    }
    return compact_table(count, first_primes(count), first_number, cycle_length, need, std::move(on_progress),
                         std::move(read_room));
}

} // namespace wheel
