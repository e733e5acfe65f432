// The generator's hot operations, each on the count-8 wheel (1,658,880 gaps a turn) unless
// named otherwise; items are gaps, so the rates compare across operations.

#include <benchmark/benchmark.h>

#include "generator/code_gen.hpp"
#include "generator/table.hpp"
#include "wheel/detail/gap_sieve.hpp"

namespace {

const std::vector<std::uint64_t> base_primes_8 = {2, 3, 5, 7, 11, 13, 17, 19};
constexpr std::uint64_t first_number_8 = 23;
constexpr std::size_t cycle_8 = 1658880;

// Sieving five turns of gaps, as the search reads them.
void sieve_gaps(benchmark::State& state)
{
    for (auto _ : state) {
        const wheel::Seq<std::uint8_t> gaps =
            wheel::detail::sieved_gaps(base_primes_8, first_number_8, std::uint64_t{1} << 63);
        benchmark::DoNotOptimize(gaps.extent(5 * cycle_8));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 5 * cycle_8));
}
BENCHMARK(sieve_gaps)->Unit(benchmark::kMillisecond);

// The same with the table lookups that every CPU runs, in place of the vector decoder where
// this CPU has one.
void sieve_gaps_by_tables(benchmark::State& state)
{
    for (auto _ : state) {
        const wheel::Seq<std::uint8_t> gaps = wheel::detail::sieved_gaps(
            base_primes_8, first_number_8, std::uint64_t{1} << 63, {}, nullptr, wheel::detail::SieveDecoder::tables);
        benchmark::DoNotOptimize(gaps.extent(5 * cycle_8));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 5 * cycle_8));
}
BENCHMARK(sieve_gaps_by_tables)->Unit(benchmark::kMillisecond);

// The gap-cycle search alone, over gaps already produced.
void search_cycle(benchmark::State& state)
{
    const wheel::Seq<std::uint8_t> gaps =
        wheel::detail::sieved_gaps(base_primes_8, first_number_8, std::uint64_t{1} << 63);
    (void)gaps.extent(5 * cycle_8 + 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(wheel::get_period(gaps).size());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 5 * cycle_8));
}
BENCHMARK(search_cycle)->Unit(benchmark::kMillisecond);

// Rendering one turn as text into a buffer that is thrown away, by the fastest way this
// processor has (the vector kernel where there is one) and by the tables alone.
void render_cycle(benchmark::State& state)
{
    const wheelgen::WheelTable table = wheelgen::wheel_table(8, UINT64_MAX);
    const auto& period = std::get<wheel::Slice<std::uint8_t>>(table.period);
    const auto rendering = state.range(0) == 0 ? wheelgen::GapRendering::fastest : wheelgen::GapRendering::tables_only;
    wheelgen::Output out([](std::string_view text) { benchmark::DoNotOptimize(text.data()); });
    for (auto _ : state) {
        wheelgen::out_array(period, out, nullptr, rendering);
        out.flush();
    }
    state.SetLabel(state.range(0) == 0 ? "fastest" : "tables only");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * cycle_8));
}
BENCHMARK(render_cycle)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole wheel of count 6 on each path, for the cost per gap of exact integers.
void wheel_table_6(benchmark::State& state)
{
    for (auto _ : state) {
        const wheelgen::WheelTable table =
            state.range(0) == 0 ? wheelgen::wheel_table(6, UINT64_MAX) : wheelgen::exact_wheel_table(6);
        benchmark::DoNotOptimize(table.period_sum.get_mpz_t());
    }
    state.SetLabel(state.range(0) == 0 ? "compact" : "exact");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 5 * 5760));
}
BENCHMARK(wheel_table_6)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
