#!/usr/bin/env bash
# Runs bench/library_bench.cpp (medians of 5 repetitions) and times `wheelgen 8` by hyperfine,
# with the peak memory of each (/usr/bin/time -v), and writes the table into BENCHMARKS.md
# between its library markers, with the machine's core count, its load and the date.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/write_figures.sh

build_in_test_preset library_bench wheelgen
bench=build/test/bench/library_bench
wheelgen=build/test/generator/wheelgen
load_before=$(cut -d' ' -f1 /proc/loadavg)
"$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_format=json \
  >"$scratch/bench.json"
median_ms() {
  jq -r --arg n "$1" '.benchmarks[] | select(.aggregate_name == "median" and (.run_name | split("/")[0]) == $n)
    | .real_time' "$scratch/bench.json" |
    awk '{ printf "%.1f", $1 }'
}
peak_mb() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ { printf "%.1f", $2 / 1000 }'; }
hyperfine -N --warmup 3 --runs 30 --output=null --export-json "$scratch/wheelgen.json" "$wheelgen 8" >/dev/null
wheelgen_ms=$(jq '.results[0].median * 1000' "$scratch/wheelgen.json" | awk '{ printf "%.1f", $1 }')
wheelgen_mb=$(peak_mb "$wheelgen" 8)
prime_wheel_mb=$(peak_mb "$bench" --benchmark_filter=BM_PrimeWheel8 --benchmark_min_time=0.01)
lazy_mb=$(peak_mb "$bench" --benchmark_filter=BM_LazyCycle8)
load_after=$(cut -d' ' -f1 /proc/loadavg)

int64=$(median_ms BM_SievePrecomputedInt64)
own=$(median_ms BM_SieveOwnUint32Table)
ratio=$(awk -v a="$int64" -v b="$own" 'BEGIN { printf "%.2f", a / b }')
table="Measured $(date -u +%Y-%m-%d) on $(nproc) cores ($(lscpu | awk -F': +' '/Model name/ {print $2; exit}')), \
test preset (release), \`bench/run_library_bench.sh\`; medians of 5 repetitions (30 runs of \`wheelgen 8\`); \
load average ${load_before} before, ${load_after} after.

| operation | time | peak memory |
|---|---|---|
| wheel sieve to 10^7, \`PrecomputedWheel\` on \`std::int64_t\` | ${int64} ms | |
| wheel sieve to 10^7, \`PrecomputedWheel\` on \`Int\` (with \`int_from\`/\`to_integer\`) | $(median_ms BM_SievePrecomputedInt) ms | |
| wheel sieve to 10^7, the user's own \`uint32_t\` tables | ${own} ms | |
| byte sieve to 10^7 (no wheel) | $(median_ms BM_SievePlainBytes) ms | |
| \`wheel::prime_wheel(8)\`, in process | $(median_ms BM_PrimeWheel8) ms | ${prime_wheel_mb} MB (the whole benchmark process) |
| \`wheelgen 8\`, whole run, output to /dev/null | ${wheelgen_ms} ms | ${wheelgen_mb} MB |
| \`get_period(rzn(nums(23, first 8 primes)))\`, in process | $(median_ms BM_LazyCycle8) ms | ${lazy_mb} MB (the whole benchmark process) |

The sieve through \`PrecomputedWheel\` on \`std::int64_t\` takes ${ratio} times as long as on the user's own tables (goal: at most 2)."

write_figures library "Library" "$table"
echo "$table"
