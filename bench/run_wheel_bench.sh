#!/usr/bin/env bash
# Wheelgen.Wheel's index mapping against the C++ PrecomputedWheel, and its Candidates against a
# hand-written loop over Period, all on the count-7 table of this tree's wheelgen: NumberAt and
# IndexOf (bench/wheel, a Stopwatch console) and find_num_by_idx and find_idx_by_num on 64-bit
# integers (bench/precomputed_calls.cpp) on the same 65,536 arguments uniformly random in
# ±10^12, one seed; then the candidates of [10^12, 10^12 + 10^8], and the time that a new wheel
# of count 7 and of count 8 takes to make and to build its tables on first use. Each program takes the best of
# its own timed passes; the two are run in turn ROUNDS times and the medians kept, so that the
# machine's load weighs on both alike. Writes the table into BENCHMARKS.md between its wheel
# markers. About a minute.
#   WHEELGEN_BENCH_ROUNDS  rounds (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/write_figures.sh

command -v dotnet >/dev/null || { echo "$0: needs the .NET SDK (dotnet)" >&2; exit 1; }
cmake --preset test >/dev/null
cmake --build --preset test --target precomputed_calls wheelgen >/dev/null
table=build/wheel-bench/count7.cs
mkdir -p build/wheel-bench
for count in 7 8; do
  build/test/generator/wheelgen "$count" >"build/wheel-bench/count$count.cs"
done
dotnet build bench/wheel/WheelBench.csproj -nologo -tl:off -v quiet -c Release >/dev/null
program=build/wheel-bench/bin/Release/net10.0/wheel-bench.dll
native=build/test/bench/precomputed_calls

rounds=${WHEELGEN_BENCH_ROUNDS:-5}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
load_before=$(cut -d' ' -f1 /proc/loadavg)
for ((round = 0; round < rounds; round++)); do
  "$native" >>"$scratch/native"
  dotnet "$program" mapping "$table" >>"$scratch/mapping"
  dotnet "$program" candidates "$table" >>"$scratch/candidates"
  for count in 7 8; do
    dotnet "$program" build "build/wheel-bench/count$count.cs" >>"$scratch/build$count"
  done
done
load_after=$(cut -d' ' -f1 /proc/loadavg)

# median FILE NAME: the median of the second field of FILE's lines whose first is NAME (the
# name's spaces written as _).
median() {
  awk -v name="$2" '{ key = $1; for (i = 2; i < NF - 1; i++) key = key "_" $i; if (key == name) print $(NF - 1) }' "$1" |
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}
# The sums of a sweep must agree: the same arguments, the same results.
sums() { awk -v name="$2" '$1 == name { print $NF }' "$1" | sort -u; }
for pair in "find_num_by_idx NumberAt" "find_idx_by_num IndexOf"; do
  set -- $pair
  if [ "$(sums "$scratch/native" "$1")" != "$(sums "$scratch/mapping" "$2")" ]; then
    echo "$0: $1 and $2 disagree on the same arguments" >&2
    exit 1
  fi
done
[ "$(awk '{ print $NF }' "$scratch/candidates" | sort -u | wc -l)" = 1 ] ||
  { echo "$0: Candidates and the hand loop disagree" >&2; exit 1; }

millions() { awk -v c="$1" 'BEGIN { printf "%.0f", c / 1e6 }'; }
ns() { awk -v c="$1" 'BEGIN { printf "%.2f", 1e9 / c }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
rows=""
for pair in "find_num_by_idx NumberAt" "find_idx_by_num IndexOf"; do
  set -- $pair
  cpp=$(median "$scratch/native" "$1")
  cs=$(median "$scratch/mapping" "$2")
  rows+="| \`$2\` / \`$1\` | $(millions "$cs") M/s ($(ns "$cs") ns) | $(millions "$cpp") M/s ($(ns "$cpp") ns) | $(ratio "$cpp" "$cs") |"$'\n'
done
# first FILE FIELD: the median of the number after the word FIELD in FILE's lines.
first() {
  awk -v name="$2" '{ for (i = 1; i < NF; i++) if ($i == name) print $(i + 1) }' "$1" |
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}
build_rows=""
for count in 7 8; do
  build_rows+="| $count | $(first "$scratch/build$count" constructor) ms | $(first "$scratch/build$count" NumberAt) ms | $(first "$scratch/build$count" IndexOf) ms |"$'\n'
done
candidate=$(median "$scratch/mapping" IsCandidate)
rows+="| \`IsCandidate\` (no C++ counterpart) | $(millions "$candidate") M/s ($(ns "$candidate") ns) | | |"$'\n'
walk=$(median "$scratch/candidates" Candidates)
hand=$(median "$scratch/candidates" hand_loop)

text="Measured $(date -u +%Y-%m-%d) on $(nproc) cores ($(lscpu | awk -F': +' '/Model name/ {print $2; exit}')), \
.NET SDK $(dotnet --version), \`bench/run_wheel_bench.sh\`; medians of $rounds rounds, each the best of a \
program's own passes; load average ${load_before} before, ${load_after} after.

| count 7, arguments uniform in ±10^12 | C# \`Wheel\` | C++ \`PrecomputedWheel\` | time per call, C# / C++ |
|---|---|---|---|
${rows}
| the candidates of [10^12, 10^12 + 10^8], summed | per candidate | ratio to the hand loop |
|---|---|---|
| \`foreach (long x in wheel.Candidates(from, to))\` | ${walk} ns | $(ratio "$walk" "$hand") |
| a hand-written loop over \`wheel.Period\` | ${hand} ns | 1.00 |

A new wheel, once, in a new process (the JIT's first compilation of each member included):

| count | \`new Wheel(period, firstNumber)\` | first \`NumberAt\` (prefix sums) | first \`IndexOf\` (turn table) |
|---|---|---|---|
${build_rows%$'\n'}"

write_figures wheel "Wheelgen.Wheel: index mapping and Candidates" "$text"
echo "$text"
