#include <gmp.h>

#include <array>
#include <cstdint>
#include <vector>

#include "wheel/detail/not_positive_gap.hpp"
#include "wheel/gmp_int64.hpp"
#include "wheel/wheel.hpp"

namespace wheel {

namespace {

// A gap cycle as contiguous runs of gaps: one for a span, one per storage chunk for a slice.
using Runs = std::span<const std::span<const Int>>;

std::vector<std::span<const Int>> runs_of(const Slice<Int>& cycle)
{
    std::vector<std::span<const Int>> runs;
    cycle.for_each_run([&runs](std::span<const Int> run) { runs.push_back(run); });
    return runs;
}

std::uint64_t length_of(Runs cycle)
{
    std::uint64_t n = 0;
    for (const std::span<const Int> run : cycle) {
        n += run.size();
    }
    return n;
}

// The cycle's sum, and whether some gap is not positive: the walk that sums the gaps notes
// that too, at the cost of an OR per gap, so refusing a bad cycle needs no walk of its own.
struct CycleSum {
    Int sum;
    bool has_bad_gap = false;
};

// Adds the gaps from the first to the last; an empty cycle has no sum.
CycleSum sum_of(Runs cycle)
{
    if (length_of(cycle) == 0) {
        throw Error("empty sequence");
    }
    // The sign test adds five instructions a gap to GMP's addition, 3.4 % of a walk (callgrind).
    Int sum = 0;
    bool bad = false;
    for (const std::span<const Int> run : cycle) {
        for (const Int& gap : run) {
            bad |= sgn(gap) <= 0;
            sum += gap;
        }
    }
    return {std::move(sum), bad};
}

// Refuses the first gap that is not positive, once sum_of has seen that there is one.
void refuse_bad_gap(Runs cycle, const CycleSum& sum)
{
    if (!sum.has_bad_gap) {
        return;
    }
    std::uint64_t j = 0;
    for (const std::span<const Int> run : cycle) {
        for (const Int& gap : run) {
            if (sgn(gap) <= 0) {
                throw detail::not_positive_gap(j, gap);
            }
            ++j;
        }
    }
}

// The sum of the first r gaps.
Int prefix_sum(Runs cycle, std::uint64_t r)
{
    Int total = 0;
    for (const std::span<const Int> run : cycle) {
        for (const Int& gap : run) {
            if (r == 0) {
                return total;
            }
            total += gap;
            --r;
        }
    }
    return total;
}

// The number of prefix sums P_0, P_1, ... not above r: the strict test walks past a prefix sum
// equal to r, so a candidate counts itself and the final "- 1" gives its own index.
std::uint64_t prefix_sums_not_above(Runs cycle, const Int& r)
{
    Int running = 0;
    std::uint64_t count = 0;
    for (const std::span<const Int> run : cycle) {
        for (const Int& gap : run) {
            if (r < running) {
                return count;
            }
            running += gap;
            ++count;
        }
    }
    return count;
}

Int num_by_idx(const Int& index, Runs cycle, const Int& first_number)
{
    const std::uint64_t n = length_of(cycle);
    if (n == 0) {
        throw Error("divide by zero");
    }
    // Floor division keeps negative indices on the same formula: r is always in 0 .. n - 1.
    Int q;
    Int r;
    mpz_fdiv_qr(q.get_mpz_t(), r.get_mpz_t(), index.get_mpz_t(), int_from(n).get_mpz_t());
    const CycleSum sum = sum_of(cycle);
    refuse_bad_gap(cycle, sum);
    return Int(q * sum.sum + prefix_sum(cycle, *to_uint64(r))) + first_number;
}

Int idx_by_num(const Int& number, Runs cycle, const Int& first_number)
{
    const Int t = number - first_number;
    const CycleSum sum = sum_of(cycle);
    if (sgn(sum.sum) == 0) {
        throw Error("divide by zero");
    }
    refuse_bad_gap(cycle, sum);
    // Floor division keeps numbers below the first number on the same formula: 0 <= r < sum.
    Int q;
    Int r;
    mpz_fdiv_qr(q.get_mpz_t(), r.get_mpz_t(), t.get_mpz_t(), sum.sum.get_mpz_t());
    const std::uint64_t n = length_of(cycle);
    return Int(q * int_from(n) + int_from(prefix_sums_not_above(cycle, r))) - 1;
}

} // namespace

Int find_num_by_idx(const IntArg& index, std::span<const Int> cycle, const IntArg& first_number)
{
    const std::array<std::span<const Int>, 1> runs{cycle};
    return num_by_idx(index.value(), runs, first_number.value());
}

Int find_num_by_idx(const IntArg& index, const Slice<Int>& cycle, const IntArg& first_number)
{
    return num_by_idx(index.value(), runs_of(cycle), first_number.value());
}

Int find_idx_by_num(const IntArg& number, std::span<const Int> cycle, const IntArg& first_number)
{
    const std::array<std::span<const Int>, 1> runs{cycle};
    return idx_by_num(number.value(), runs, first_number.value());
}

Int find_idx_by_num(const IntArg& number, const Slice<Int>& cycle, const IntArg& first_number)
{
    return idx_by_num(number.value(), runs_of(cycle), first_number.value());
}

} // namespace wheel
