// precomputed_calls: the calls per second of PrecomputedWheel's mapping on 64-bit integers for the
// count-7 wheel, on 65,536 arguments uniformly random in [-10^12, 10^12] (splitmix64 from seed 7,
// the sequence bench/wheel/Program.cs draws too), as the best of 15 timed passes of 64 sweeps
// each. Prints one line a mapping: its name, the calls per second, and the sum of one sweep's
// results, which the C# Wheel's must match. bench/run_wheel_bench.sh runs it beside the C# one.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "wheel/wheel.hpp"

namespace {

constexpr std::size_t argument_count = 65536;
constexpr int sweeps_per_pass = 64;
constexpr int warm_up_passes = 5;
constexpr int timed_passes = 15;

std::vector<std::int64_t> arguments()
{
    constexpr std::uint64_t span = 2'000'000'000'001; // the integers of [-10^12, 10^12]
    std::uint64_t state = 7;
    std::vector<std::int64_t> values(argument_count);
    for (std::int64_t& value : values) {
        std::uint64_t z = state += 0x9E3779B97F4A7C15U;
        z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9U;
        z = (z ^ (z >> 27U)) * 0x94D049BB133111EBU;
        z ^= z >> 31U;
        value = static_cast<std::int64_t>(z % span) - 1'000'000'000'000;
    }
    return values;
}

template <class Call> std::int64_t sweep(const std::vector<std::int64_t>& values, Call call)
{
    std::int64_t sum = 0;
    for (const std::int64_t value : values) {
        sum += call(value);
    }
    return sum;
}

template <class Call> void report(const char* name, const std::vector<std::int64_t>& values, Call call)
{
    const std::int64_t checksum = sweep(values, call);
    double best = 1e300;
    volatile std::int64_t sink = 0;
    for (int pass = 0; pass < warm_up_passes + timed_passes; ++pass) {
        const auto start = std::chrono::steady_clock::now();
        std::int64_t sum = 0;
        for (int k = 0; k < sweeps_per_pass; ++k) {
            sum += sweep(values, call);
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        sink = sink + sum;
        if (pass >= warm_up_passes && took.count() < best) {
            best = took.count();
        }
    }
    const double calls = static_cast<double>(argument_count) * sweeps_per_pass;
    std::printf("%s %.0f %lld\n", name, calls / best, static_cast<long long>(checksum));
}

} // namespace

int main()
{
    const wheel::PrecomputedWheel wheel(wheel::prime_wheel(7));
    const std::vector<std::int64_t> values = arguments();
    report("find_num_by_idx", values, [&wheel](std::int64_t index) { return wheel.find_num_by_idx(index); });
    report("find_idx_by_num", values, [&wheel](std::int64_t number) { return wheel.find_idx_by_num(number); });
    return 0;
}
