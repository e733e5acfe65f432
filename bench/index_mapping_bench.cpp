// Per-call cost of the index mapping for the count-7 wheel (92,160 gaps, period sum 510,510):
// the walk over the cycle (find_num_by_idx, find_idx_by_num) beside the precomputed wheel, for
// arguments of 6 and of 300 decimal digits.

#include <benchmark/benchmark.h>

#include <variant>
#include <vector>

#include "generator/table.hpp"
#include "wheel/wheel.hpp"

using wheel::Int;

namespace {

// The walk takes the cycle and first number as plain arguments, so both are held here in the form
// that every benchmark below passes on.
struct Count7 {
    std::vector<Int> cycle;
    Int first_number;
};

const Count7& count_7()
{
    // Built on the first call and shared afterwards; callers fetch it before their timing loop, so
    // the table's construction is not in the measured time.
    static const Count7 wheel = [] {
        const wheelgen::WheelTable table = wheelgen::exact_wheel_table(7);
        return Count7{std::get<wheel::Slice<Int>>(table.period).to_vector(), table.first_number};
    }();
    return wheel;
}

const wheel::PrecomputedWheel& precomputed_7()
{
    static const wheel::PrecomputedWheel wheel(count_7().cycle, count_7().first_number);
    return wheel;
}

// 64 random arguments of exactly `digits` decimal digits, so that no call repeats the one before.
std::vector<Int> arguments(long digits)
{
    gmp_randclass rng(gmp_randinit_mt);
    // The fixed seed gives each benchmark the same arguments for a given digit count, so the walk
    // and the precomputed wheel are timed on equal input.
    rng.seed(7);
    Int low;
    mpz_ui_pow_ui(low.get_mpz_t(), 10, static_cast<unsigned long>(digits - 1));
    std::vector<Int> values;
    values.reserve(64);
    for (int k = 0; k < 64; ++k) {
        // With low = 10^(digits-1), the draw is from 0 to 9 * low - 1: for 6 digits, 100000 plus
        // at most 899999, so 100000 to 999999. digits must be at least 1.
        values.emplace_back(low + rng.get_z_range(Int(9 * low)));
    }
    return values;
}

template <class Call> void run(benchmark::State& state, Call call)
{
    const std::vector<Int> values = arguments(state.range(0));
    std::size_t k = 0;
    for (auto _ : state) {
        // The mask wraps k from 63 back to 0; it stands in for a modulo only because the 64 values
        // are a power of two.
        benchmark::DoNotOptimize(call(values[k++ & 63]));
    }
}

void BM_WalkFindNumByIdx(benchmark::State& state)
{
    const Count7& w = count_7();
    run(state, [&w](const Int& index) { return wheel::find_num_by_idx(index, w.cycle, w.first_number); });
}

void BM_WalkFindIdxByNum(benchmark::State& state)
{
    const Count7& w = count_7();
    run(state, [&w](const Int& number) { return wheel::find_idx_by_num(number, w.cycle, w.first_number); });
}

void BM_PrecomputedFindNumByIdx(benchmark::State& state)
{
    const wheel::PrecomputedWheel& w = precomputed_7();
    run(state, [&w](const Int& index) { return w.find_num_by_idx(index); });
}

void BM_PrecomputedFindIdxByNum(benchmark::State& state)
{
    const wheel::PrecomputedWheel& w = precomputed_7();
    run(state, [&w](const Int& number) { return w.find_idx_by_num(number); });
}

void BM_PrecomputedBuild(benchmark::State& state)
{
    const Count7& w = count_7();
    for (auto _ : state) {
        // Each iteration also times the destruction of the wheel it built.
        const wheel::PrecomputedWheel built(w.cycle, w.first_number);
        benchmark::DoNotOptimize(built.cycle_length());
    }
}

} // namespace

// The argument is the digit count that run reads as state.range(0).
BENCHMARK(BM_WalkFindNumByIdx)->ArgName("digits")->Arg(6)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WalkFindIdxByNum)->ArgName("digits")->Arg(6)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrecomputedFindNumByIdx)->ArgName("digits")->Arg(6)->Arg(300);
BENCHMARK(BM_PrecomputedFindIdxByNum)->ArgName("digits")->Arg(6)->Arg(300);
BENCHMARK(BM_PrecomputedBuild)->Unit(benchmark::kMillisecond);
