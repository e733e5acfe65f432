#include "wheel/precomputed_wheel.hpp"

#include <gmp.h>

#include <algorithm>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "wheel/detail/not_positive_gap.hpp"
#include "wheel/error.hpp"
#include "wheel/gmp_int64.hpp"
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

template <class Entry> std::vector<Entry> turn_table(std::span<const std::uint64_t> prefix, std::uint64_t sum)
{
    std::vector<Entry> table(sum);
    for (std::size_t j = 0; j < prefix.size(); ++j) {
        const std::uint64_t end = j + 1 < prefix.size() ? prefix[j + 1] : sum;
        std::fill_n(table.data() + prefix[j], end - prefix[j], static_cast<Entry>(j));
    }
    return table;
}

// Floor division of a by a positive d, with 0 <= remainder < d.
std::pair<std::int64_t, std::int64_t> floor_divmod(std::int64_t a, std::int64_t d)
{
    std::int64_t q = a / d;
    std::int64_t r = a % d;
    if (r < 0) {
        r += d;
        --q;
    }
    return {q, r};
}

// a * b + c, or nothing when a machine word cannot hold it (or a step towards it).
bool multiply_add(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t& result)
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

// Each gap is below the period sum, which the caller has checked fits 64 bits.
std::uint64_t machine_gap(const Int& gap)
{
    return *to_uint64(gap);
}

std::uint64_t machine_gap(std::uint8_t gap)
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
    const Int bytes = period_sum_ * int_from(width) + int_from(cycle.size()) * int_from(sizeof(std::uint64_t));
    const std::optional<std::uint64_t> machine_bytes = to_uint64(bytes);
    if (!machine_bytes || *machine_bytes > memory_limit) {
        throw Error("a precomputed wheel of period sum " + period_sum_.get_str() + " needs " + bytes.get_str() +
                    " bytes, more than the limit of " + std::to_string(memory_limit) + " bytes");
    }
    // Every prefix sum is below the period sum, which fits 64 bits since the bytes do.
    sum_ = *to_uint64(period_sum_);
    try {
        prefix_.reserve(cycle.size());
        std::uint64_t running = 0;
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
    const std::optional<std::int64_t> first = to_int64(first_number_);
    machine_ = first && sum_ <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (machine_) {
        first_small_ = *first;
        sum_small_ = static_cast<std::int64_t>(sum_);
        length_small_ = static_cast<std::int64_t>(prefix_.size());
    }
}

std::size_t PrecomputedWheel::entry_bytes() const
{
    return std::visit([](const auto& table) { return sizeof(table.front()); }, turn_);
}

std::size_t PrecomputedWheel::table_bytes() const
{
    return sum_ * entry_bytes() + prefix_.size() * sizeof(std::uint64_t);
}

std::uint64_t PrecomputedWheel::index_in_turn(std::uint64_t offset) const
{
    return std::visit([offset](const auto& table) -> std::uint64_t { return table[offset]; }, turn_);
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
    if (const std::optional<std::int64_t> i = machine_ ? to_int64(index) : std::nullopt) {
        const auto [q, r] = floor_divmod(*i, length_small_);
        std::int64_t value = 0;
        if (multiply_add(q, sum_small_, static_cast<std::int64_t>(prefix_[static_cast<std::size_t>(r)]), value) &&
            !__builtin_add_overflow(value, first_small_, &value)) {
            return int_from(value);
        }
    }
    // C(i) = F + q * S + P_r with floor division of i by the cycle length. The length and the
    // sum go in as Int: neither need fit the long of GMP's _ui functions.
    Int q;
    Int r;
    mpz_fdiv_qr(q.get_mpz_t(), r.get_mpz_t(), index.get_mpz_t(), int_from(prefix_.size()).get_mpz_t());
    return first_number_ + q * period_sum_ + int_from(prefix_[static_cast<std::size_t>(*to_uint64(r))]);
}

Int PrecomputedWheel::find_idx_by_num(const Int& number) const
{
    require_tables();
    std::int64_t t = 0;
    const std::optional<std::int64_t> x = machine_ ? to_int64(number) : std::nullopt;
    if (x && !__builtin_sub_overflow(*x, first_small_, &t)) {
        const auto [q, r] = floor_divmod(t, sum_small_);
        std::int64_t value = 0;
        if (multiply_add(q, length_small_, static_cast<std::int64_t>(index_in_turn(static_cast<std::uint64_t>(r))),
                         value)) {
            return int_from(value);
        }
    }
    // q * n + (index within the turn of offset r), with floor division of x - F by the sum.
    Int q;
    Int r;
    const Int offset = number - first_number_;
    mpz_fdiv_qr(q.get_mpz_t(), r.get_mpz_t(), offset.get_mpz_t(), period_sum_.get_mpz_t());
    return q * int_from(prefix_.size()) + int_from(index_in_turn(*to_uint64(r)));
}

} // namespace wheel
