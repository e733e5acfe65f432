#include "wheel/precomputed_wheel.hpp"

#include <gmp.h>

#include <algorithm>
#include <climits>
#include <limits>
#include <new>
#include <string>
#include <utility>

#include "wheel/detail/not_positive_gap.hpp"
#include "wheel/error.hpp"
#include "wheel/prime_wheel.hpp"

namespace wheel {

namespace {

// The bytes per entry of a table that holds the indices 0 .. largest.
std::size_t entry_width(std::size_t largest)
{
    if (largest <= std::numeric_limits<std::uint8_t>::max()) {
        return 1;
    }
    if (largest <= std::numeric_limits<std::uint16_t>::max()) {
        return 2;
    }
    return largest <= std::numeric_limits<std::uint32_t>::max() ? 4 : 8;
}

template <class Entry> std::vector<Entry> turn_table(std::span<const unsigned long> prefix, unsigned long sum)
{
    std::vector<Entry> table(sum);
    for (std::size_t j = 0; j < prefix.size(); ++j) {
        const unsigned long end = j + 1 < prefix.size() ? prefix[j + 1] : sum;
        std::fill_n(table.data() + prefix[j], end - prefix[j], static_cast<Entry>(j));
    }
    return table;
}

// Floor division of a by a positive d, with 0 <= remainder < d.
std::pair<long, long> floor_divmod(long a, long d)
{
    long q = a / d;
    long r = a % d;
    if (r < 0) {
        r += d;
        --q;
    }
    return {q, r};
}

// a * b + c, or nothing when a machine word cannot hold it (or a step towards it).
bool multiply_add(long a, long b, long c, long& result)
{
    return !__builtin_mul_overflow(a, b, &result) && !__builtin_add_overflow(result, c, &result);
}

void check_gaps(std::span<const Int> cycle)
{
    if (cycle.empty()) {
        throw Error("empty sequence");
    }
    for (std::size_t j = 0; j < cycle.size(); ++j) {
        if (sgn(cycle[j]) <= 0) {
            throw detail::not_positive_gap(j, cycle[j]);
        }
    }
}

void check_gaps(std::span<const std::uint8_t> cycle)
{
    if (cycle.empty()) {
        throw Error("empty sequence");
    }
    const auto zero = std::find(cycle.begin(), cycle.end(), std::uint8_t{0});
    if (zero != cycle.end()) {
        throw detail::not_positive_gap(static_cast<std::size_t>(zero - cycle.begin()), Int(0));
    }
}

unsigned long machine_gap(const Int& gap)
{
    return gap.get_ui();
}

unsigned long machine_gap(std::uint8_t gap)
{
    return gap;
}

} // namespace

PrecomputedWheel::PrecomputedWheel(const Slice<Int>& cycle, Int first_number, std::size_t memory_limit)
    : PrecomputedWheel(std::span<const Int>(cycle.to_vector()), std::move(first_number), memory_limit)
{
}

PrecomputedWheel::PrecomputedWheel(std::span<const Int> cycle, Int first_number, std::size_t memory_limit)
    : first_number_(std::move(first_number))
{
    check_gaps(cycle);
    build(cycle, memory_limit);
}

PrecomputedWheel::PrecomputedWheel(std::span<const std::uint8_t> cycle, Int first_number, std::size_t memory_limit)
    : first_number_(std::move(first_number))
{
    check_gaps(cycle);
    build(cycle, memory_limit);
}

PrecomputedWheel::PrecomputedWheel(const Slice<std::uint8_t>& cycle, Int first_number, std::size_t memory_limit)
    : PrecomputedWheel(std::span<const std::uint8_t>(cycle.to_vector()), std::move(first_number), memory_limit)
{
}

PrecomputedWheel::PrecomputedWheel(const PrimeWheel& wheel, std::size_t memory_limit)
    : PrecomputedWheel(wheel.period, wheel.first_number, memory_limit)
{
}

template <class Gap> void PrecomputedWheel::build(std::span<const Gap> cycle, std::size_t memory_limit)
{
    for (const Gap& gap : cycle) {
        period_sum_ += gap;
    }
    // Checked before anything is allocated, in exact arithmetic, so a huge sum cannot wrap.
    const std::size_t width = entry_width(cycle.size() - 1);
    const Int bytes = Int(period_sum_ * static_cast<unsigned long>(width)) +
                      Int(cycle.size()) * static_cast<unsigned long>(sizeof(unsigned long));
    if (!bytes.fits_ulong_p() || bytes.get_ui() > memory_limit) {
        throw Error("a precomputed wheel of period sum " + period_sum_.get_str() + " needs " + bytes.get_str() +
                    " bytes, more than the limit of " + std::to_string(memory_limit) + " bytes");
    }
    // Every prefix sum is below the period sum, which fits an unsigned long since the bytes do.
    sum_ = period_sum_.get_ui();
    try {
        prefix_.reserve(cycle.size());
        unsigned long running = 0;
        for (const Gap& gap : cycle) {
            prefix_.push_back(running);
            running += machine_gap(gap);
        }
        switch (width) {
        case 1:
            turn_ = turn_table<std::uint8_t>(prefix_, sum_);
            break;
        case 2:
            turn_ = turn_table<std::uint16_t>(prefix_, sum_);
            break;
        case 4:
            turn_ = turn_table<std::uint32_t>(prefix_, sum_);
            break;
        default:
            turn_ = turn_table<std::uint64_t>(prefix_, sum_);
            break;
        }
    } catch (const std::bad_alloc&) {
        // Within the limit but more than the allocator would give: the same kind of refusal.
        throw Error("a precomputed wheel of period sum " + period_sum_.get_str() + " needs " + bytes.get_str() +
                    " bytes, which could not be allocated");
    }
    // The machine-word path answers a small argument in about 24 ns against 64 ns through GMP
    // (count-7 wheel, bench/index_mapping_bench.cpp).
    machine_ = first_number_.fits_slong_p() && sum_ <= static_cast<unsigned long>(LONG_MAX);
    if (machine_) {
        first_small_ = first_number_.get_si();
        sum_small_ = static_cast<long>(sum_);
        length_small_ = static_cast<long>(prefix_.size());
    }
}

std::size_t PrecomputedWheel::entry_bytes() const
{
    return std::visit([](const auto& table) { return sizeof(table.front()); }, turn_);
}

std::size_t PrecomputedWheel::table_bytes() const
{
    return sum_ * entry_bytes() + prefix_.size() * sizeof(unsigned long);
}

unsigned long PrecomputedWheel::index_in_turn(unsigned long offset) const
{
    return std::visit([offset](const auto& table) -> unsigned long { return table[offset]; }, turn_);
}

void PrecomputedWheel::require_tables() const
{
    if (!built_) {
        throw Error("a precomputed wheel was used after it was moved from");
    }
}

Int PrecomputedWheel::find_num_by_idx(const Int& index) const
{
    require_tables();
    if (machine_ && index.fits_slong_p()) {
        const auto [q, r] = floor_divmod(index.get_si(), length_small_);
        long value = 0;
        if (multiply_add(q, sum_small_, static_cast<long>(prefix_[static_cast<std::size_t>(r)]), value) &&
            !__builtin_add_overflow(value, first_small_, &value)) {
            return Int(value);
        }
    }
    // C(i) = F + q * S + P_r with floor division of i by the cycle length.
    Int result;
    const unsigned long r = mpz_fdiv_q_ui(result.get_mpz_t(), index.get_mpz_t(), prefix_.size());
    mpz_mul_ui(result.get_mpz_t(), result.get_mpz_t(), sum_);
    mpz_add_ui(result.get_mpz_t(), result.get_mpz_t(), prefix_[r]);
    mpz_add(result.get_mpz_t(), result.get_mpz_t(), first_number_.get_mpz_t());
    return result;
}

Int PrecomputedWheel::find_idx_by_num(const Int& number) const
{
    require_tables();
    long t = 0;
    if (machine_ && number.fits_slong_p() && !__builtin_sub_overflow(number.get_si(), first_small_, &t)) {
        const auto [q, r] = floor_divmod(t, sum_small_);
        long value = 0;
        if (multiply_add(q, length_small_, static_cast<long>(index_in_turn(static_cast<unsigned long>(r))), value)) {
            return Int(value);
        }
    }
    // q * n + (index within the turn of offset r), with floor division of x - F by the sum.
    Int result;
    mpz_sub(result.get_mpz_t(), number.get_mpz_t(), first_number_.get_mpz_t());
    const unsigned long r = mpz_fdiv_q_ui(result.get_mpz_t(), result.get_mpz_t(), sum_);
    mpz_mul_ui(result.get_mpz_t(), result.get_mpz_t(), prefix_.size());
    mpz_add_ui(result.get_mpz_t(), result.get_mpz_t(), index_in_turn(r));
    return result;
}

} // namespace wheel
