// A div_idx walk over 10^7 values, once with div_idx as the values' only holder and once with the
// caller keeping its own handle. Time per value walked here; the memory difference is what the
// walk is for: run each under /usr/bin/time -v (BENCHMARKS.md).

#include <benchmark/benchmark.h>

#include <cstddef>

#include "wheel/wheel.hpp"

using wheel::Int;

namespace {

constexpr long walked = 10'000'000;

// Position 0 of the multiples of 10^7 among 1, 2, 3, ... is the value 10^7, after 10^7 values.
void BM_DivIdxAlone(benchmark::State& state)
{
    for (auto _ : state) {
        const wheel::Seq<Int> positions = wheel::div_idx(wheel::nums(Int(1), {}), Int(walked));
        benchmark::DoNotOptimize(positions[0]);
    }
    state.SetItemsProcessed(state.iterations() * walked);
}

void BM_DivIdxValuesKept(benchmark::State& state)
{
    for (auto _ : state) {
        const wheel::Seq<Int> values = wheel::nums(Int(1), {});
        const wheel::Seq<Int> positions = wheel::div_idx(values, Int(walked));
        benchmark::DoNotOptimize(positions[0]);
        benchmark::DoNotOptimize(values.produced());
    }
    state.SetItemsProcessed(state.iterations() * walked);
}

} // namespace

BENCHMARK(BM_DivIdxAlone)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DivIdxValuesKept)->Iterations(1)->Unit(benchmark::kMillisecond);
