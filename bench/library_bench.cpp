// The library as a C++ user meets it: a wheel sieve of the primes up to 10^7 on the index
// mapping of the wheel of 2, 3, 5 and 7, through PrecomputedWheel on std::int64_t and on Int,
// beside the same sieve on the user's own uint32_t tables and a plain byte sieve; and the gap
// cycle of the first 8 primes through wheel::prime_wheel, to set beside `wheelgen 8` and the
// lazy operations.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "wheel/wheel.hpp"

namespace {

constexpr std::int64_t limit = 10'000'000;
constexpr std::int64_t primes_below_limit = 664'579; // pi(10^7)

const wheel::PrimeWheel& wheel_4()
{
    static const wheel::PrimeWheel w = wheel::prime_wheel(4);
    return w;
}

// The sieve on wheel indices: a candidate is crossed out as p * q for candidates p <= q. `num`
// maps an index to its candidate, `idx` a candidate to its index; both take and give `T`.
template <class T, class Num, class Idx> std::int64_t wheel_sieve(Num num, Idx idx)
{
    const T last = idx(T{limit});
    std::vector<std::uint8_t> composite(static_cast<std::size_t>(last) + 1);
    auto count = static_cast<std::int64_t>(wheel_4().base_primes.size());
    for (T i = 0; i <= last; ++i) {
        if (composite[static_cast<std::size_t>(i)] != 0) {
            continue;
        }
        ++count;
        const T p = num(i);
        if (p > limit / p) {
            continue;
        }
        for (T j = i;; ++j) {
            const T q = num(j);
            if (q > limit / p) {
                break;
            }
            composite[static_cast<std::size_t>(idx(p * q))] = 1;
        }
    }
    return count;
}

void check(benchmark::State& state, std::int64_t count)
{
    if (count != primes_below_limit) {
        state.SkipWithError("wrong prime count");
    }
}

void BM_SievePrecomputedInt64(benchmark::State& state)
{
    const wheel::PrecomputedWheel w(wheel_4());
    for (auto _ : state) {
        const std::int64_t count = wheel_sieve<std::int64_t>([&w](std::int64_t i) { return w.find_num_by_idx(i); },
                                                             [&w](std::int64_t x) { return w.find_idx_by_num(x); });
        check(state, count);
        benchmark::DoNotOptimize(count);
    }
}

void BM_SievePrecomputedInt(benchmark::State& state)
{
    const wheel::PrecomputedWheel w(wheel_4());
    for (auto _ : state) {
        const std::int64_t count = wheel_sieve<std::int64_t>(
            [&w](std::int64_t i) { return wheel::to_integer<std::int64_t>(w.find_num_by_idx(wheel::int_from(i))); },
            [&w](std::int64_t x) { return wheel::to_integer<std::int64_t>(w.find_idx_by_num(wheel::int_from(x))); });
        check(state, count);
        benchmark::DoNotOptimize(count);
    }
}

// The user's own tables: prefix sums and the index within a turn of every offset, 32 bits each.
struct OwnTables {
    std::uint32_t first;
    std::uint32_t sum;
    std::uint32_t length;
    std::vector<std::uint32_t> prefix;
    std::vector<std::uint32_t> turn;
};

OwnTables own_tables()
{
    const wheel::PrimeWheel& w = wheel_4();
    OwnTables t{static_cast<std::uint32_t>(w.first_number.get_ui()),
                static_cast<std::uint32_t>(w.period_sum.get_ui()),
                static_cast<std::uint32_t>(w.period.size()),
                {},
                {}};
    std::uint32_t running = 0;
    for (const std::uint8_t gap : w.period) {
        t.prefix.push_back(running);
        running += gap;
    }
    t.turn.resize(t.sum);
    for (std::uint32_t j = 0; j < t.length; ++j) {
        const std::uint32_t end = j + 1 < t.length ? t.prefix[j + 1] : t.sum;
        for (std::uint32_t r = t.prefix[j]; r < end; ++r) {
            t.turn[r] = j;
        }
    }
    return t;
}

void BM_SieveOwnUint32Table(benchmark::State& state)
{
    const OwnTables t = own_tables();
    for (auto _ : state) {
        // Every value of the sieve is at least the first number and below 2^32.
        const std::int64_t count = wheel_sieve<std::uint32_t>(
            [&t](std::uint32_t i) { return t.first + i / t.length * t.sum + t.prefix[i % t.length]; },
            [&t](std::uint32_t x) {
                const std::uint32_t offset = x - t.first;
                return offset / t.sum * t.length + t.turn[offset % t.sum];
            });
        check(state, count);
        benchmark::DoNotOptimize(count);
    }
}

void BM_SievePlainBytes(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<std::uint8_t> composite(limit + 1);
        std::int64_t count = 0;
        for (std::int64_t n = 2; n <= limit; ++n) {
            if (composite[static_cast<std::size_t>(n)] != 0) {
                continue;
            }
            ++count;
            for (std::int64_t m = n * n; m <= limit; m += n) {
                composite[static_cast<std::size_t>(m)] = 1;
            }
        }
        check(state, count);
        benchmark::DoNotOptimize(count);
    }
}

// The gap cycle of the first 8 primes (1,658,880 gaps), as `wheelgen 8` computes it.
void BM_PrimeWheel8(benchmark::State& state)
{
    for (auto _ : state) {
        const wheel::PrimeWheel w = wheel::prime_wheel(8);
        benchmark::DoNotOptimize(w.period.size());
    }
}

// The same cycle through the lazy operations on exact integers, for the cost per gap of Int.
void BM_LazyCycle8(benchmark::State& state)
{
    const std::vector<wheel::Int> base_primes = {2, 3, 5, 7, 11, 13, 17, 19};
    for (auto _ : state) {
        const wheel::Slice<wheel::Int> period = wheel::get_period(wheel::rzn(wheel::nums(wheel::Int(23), base_primes)));
        benchmark::DoNotOptimize(period.size());
    }
}

} // namespace

BENCHMARK(BM_SievePrecomputedInt64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SievePrecomputedInt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SieveOwnUint32Table)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SievePlainBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrimeWheel8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LazyCycle8)->Unit(benchmark::kMillisecond)->Iterations(1);
