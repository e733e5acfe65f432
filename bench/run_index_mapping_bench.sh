#!/usr/bin/env bash
# Runs bench/index_mapping_bench.cpp (medians of 5 repetitions): the count-7 wheel's mapping by
# the walk over its cycle and by PrecomputedWheel, for arguments of 6 and of 300 digits, and the
# PrecomputedWheel's build; writes the table into BENCHMARKS.md between its index-mapping
# markers, with the machine, its load and the date.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/write_figures.sh

build_in_test_preset index_mapping_bench
bench=build/test/bench/index_mapping_bench
load_before=$(cut -d' ' -f1 /proc/loadavg)
"$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_format=json \
  >"$scratch/bench.json"
load_after=$(cut -d' ' -f1 /proc/loadavg)

# The median of a run ("BM_WalkFindNumByIdx/digits:6") in nanoseconds.
median_ns() {
  jq -r --arg n "$1" '.benchmarks[] | select(.aggregate_name == "median" and .run_name == $n)
    | .real_time * ({"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[.time_unit])' "$scratch/bench.json"
}
# A time in the unit that suits it, three significant digits.
shown() {
  awk -v t="$1" 'BEGIN {
    if (t >= 1e6) { v = t / 1e6; u = "ms" } else if (t >= 1e3) { v = t / 1e3; u = "µs" } else { v = t; u = "ns" }
    printf (v >= 100 ? "%.0f %s" : v >= 10 ? "%.1f %s" : "%.2f %s"), v, u }'
}
row() { # operation, benchmark
  printf '| %s | %s | %s |\n' "$1" "$(shown "$(median_ns "$2/digits:6")")" "$(shown "$(median_ns "$2/digits:300")")"
}
times_faster() { # walk, precomputed, digits: the ratio to the nearest hundred, with thousands separated
  awk -v a="$(median_ns "$1/digits:$3")" -v b="$(median_ns "$2/digits:$3")" 'BEGIN { printf "%d", int(a / b / 100 + 0.5) * 100 }' |
    sed ':again; s/\([0-9]\)\([0-9]\{3\}\)\($\|,\)/\1,\2\3/; t again'
}

table="Measured $(date -u +%Y-%m-%d) on $(nproc) cores ($(lscpu | awk -F': +' '/Model name/ {print $2; exit}')), \
test preset (release), \`bench/run_index_mapping_bench.sh\`; medians of 5 repetitions; load average \
${load_before} before, ${load_after} after.

| Operation | 6 digits | 300 digits |
|---|---|---|
$(row '`find_num_by_idx` (walk)' BM_WalkFindNumByIdx)
$(row '`find_idx_by_num` (walk)' BM_WalkFindIdxByNum)
$(row '`PrecomputedWheel::find_num_by_idx`' BM_PrecomputedFindNumByIdx)
$(row '`PrecomputedWheel::find_idx_by_num`' BM_PrecomputedFindIdxByNum)
| building the \`PrecomputedWheel\` (once) | $(shown "$(median_ns BM_PrecomputedBuild)") | |

The precomputed wheel maps about $(times_faster BM_WalkFindNumByIdx BM_PrecomputedFindNumByIdx 6) times as fast \
as the walk for 6-digit arguments and about $(times_faster BM_WalkFindNumByIdx BM_PrecomputedFindNumByIdx 300) \
times for 300-digit ones (index to number)."

write_figures index-mapping "Index mapping" "$table"
echo "$table"
