#!/usr/bin/env bash
# The sieve of Wheelgen.Wheel, Wheel.CountPrimes on one thread, against `primesieve --threads=1
# -c` (Debian's primesieve) and against the sieve that examples/csharp-sieve-library had before
# it (bench/sieve/ExampleSieve.cs), counting the primes up to 10^9 and 10^10; the 10^10 numbers
# below 10^12 and below 10^15 against primesieve, and pi(10^12) once, checked against its
# published value; then Wheel.CountPrimes at every count from 1 to 8, and the peak memory of the
# counts up to 10^10. Whole processes are
# timed by hyperfine, the .NET runtime's start included; all in one run, so that the machine's
# load weighs on each alike. The tables come from this tree's wheelgen, the program
# (bench/sieve, a Stopwatch console) builds Wheelgen.Wheel from this tree. Writes the tables into
# BENCHMARKS.md between its sieve markers. About ten minutes.
#   WHEELGEN_BENCH_RUNS   runs per measurement, medians taken (default 5; 3 for the former sieve)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/write_figures.sh
source bench/sieve_bench.sh

scripts/install-deps.sh test # hyperfine, time, jq and primesieve
cmake --preset release >/dev/null
cmake --build build/release --target wheelgen >/dev/null
tables=build/sieve-bench/tables
mkdir -p "$tables"
for count in 1 2 3 4 5 6 7 8; do
  build/release/generator/wheelgen "$count" >"$tables/count$count.cs"
done
build_sieve_bench
program=$sieve_bench

runs=${WHEELGEN_BENCH_RUNS:-5}
json=$(mktemp)
trap 'rm -f "$json"' EXIT
# seconds RUNS COMMAND: the median wall time of COMMAND over RUNS runs, after one warm-up.
seconds() {
  hyperfine -N --warmup 1 --runs "$1" --output=null --export-json "$json" "$2" >/dev/null
  jq '.results[0].median' "$json" | awk '{ printf "%.2f", $1 }'
}
peak_mb() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ { printf "%.1f", $2 / 1024 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# check N COUNT [FROM]: the program's count of the primes from FROM (0) to N at COUNT must be
# primesieve's.
check() {
  local ours theirs
  ours=$(dotnet "$program" wheel "$tables/count$2.cs" "$1" "${3:-0}" | awk '{ print $3 }')
  theirs=$(primesieve "${3:-0}" "$1" --threads=1 -c -q)
  [ "$ours" = "$theirs" ] || { echo "$0: the primes from ${3:-0} to $1 at count $2: $ours, primesieve $theirs" >&2; exit 1; }
}

load_before=$(cut -d' ' -f1 /proc/loadavg)
rows=""
for k in 9 10; do
  limit=$(printf '1%0*d' "$k" 0)
  check "$limit" 7
  reference=$(seconds "$runs" "primesieve $limit --threads=1 -c -q")
  wheel=$(seconds "$runs" "dotnet $program wheel $tables/count7.cs $limit")
  example=$(seconds 3 "dotnet $program example $tables/count7.cs $limit")
  rows+="| 10^$k | ${reference} s | ${wheel} s | $(ratio "$wheel" "$reference") | ${example} s | $(ratio "$example" "$reference") |"$'\n'
done

range_rows=""
for k in 12 15; do
  limit=$(printf '1%0*d' "$k" 0)
  from=$((limit - 10000000000))
  check "$limit" 7 "$from"
  reference=$(seconds "$runs" "primesieve $from $limit --threads=1 -c -q")
  wheel=$(seconds "$runs" "dotnet $program wheel $tables/count7.cs $limit $from")
  range_rows+="| [10^$k − 10^10, 10^$k] | ${reference} s | ${wheel} s | $(ratio "$wheel" "$reference") |"$'\n'
done
# pi(10^12), once each (about three minutes): against its published value (OEIS A006880) and
# primesieve's count, timed by /usr/bin/time.
# once COMMAND...: prints the count COMMAND prints first and its wall seconds.
once() { { /usr/bin/time -f 'seconds %e' "$@"; } 2>&1 | awk '$1 == "seconds" { s = $2 } NR == 1 { c = ($1 ~ /^pi\(/ ? $3 : $1) } END { print c, s }'; }
read -r pi12 wheel < <(once dotnet "$program" wheel "$tables/count7.cs" 1000000000000)
read -r reference_pi12 reference < <(once primesieve 1000000000000 --threads=1 -c -q)
[ "$pi12" = 37607912018 ] && [ "$reference_pi12" = 37607912018 ] ||
  { echo "$0: pi(10^12): $pi12, primesieve $reference_pi12, published 37607912018" >&2; exit 1; }
range_rows+="| [0, 10^12], one run | ${reference} s | ${wheel} s | $(ratio "$wheel" "$reference") |"

reference=$(seconds "$runs" "primesieve 10000000000 --threads=1 -c -q")
count_rows=""
for count in 1 2 3 4 5 6 7 8; do
  check 10000000000 "$count"
  time=$(seconds "$runs" "dotnet $program wheel $tables/count$count.cs 10000000000")
  count_rows+="| $count | ${time} s | $(ratio "$time" "$reference") | $(peak_mb dotnet "$program" wheel "$tables/count$count.cs" 10000000000) MB |"$'\n'
done
reference_mb=$(peak_mb primesieve 10000000000 --threads=1 -c -q)
load_after=$(cut -d' ' -f1 /proc/loadavg)

table="Measured $(date -u +%Y-%m-%d) on $(nproc) cores ($(lscpu | awk -F': +' '/Model name/ {print $2; exit}')), \
.NET SDK $(dotnet --version), primesieve $(primesieve --version | awk '{ sub(/,$/, "", $2); print $2; exit }'), \`bench/run_sieve_bench.sh\`; \
whole processes, medians of $runs runs (3 for the former sieve); load average ${load_before} before, ${load_after} after.

| N | \`primesieve N --threads=1 -c\` | \`Wheel.CountPrimes(N)\`, count 7 | ratio | the example's former sieve, count 7 | ratio |
|---|---|---|---|---|---|
${rows}
Larger numbers, count 7: \`CountPrimes(from, to)\` against \`primesieve from to --threads=1 -c\`; the ranges by medians as above, pi(10^12) by one run each, its count 37,607,912,018 as published:

| range | primesieve | \`Wheel.CountPrimes\` | ratio |
|---|---|---|---|
${range_rows}

\`Wheel.CountPrimes(10^10)\` per count, against primesieve's ${reference} s in the same run (peak memory: the whole process's maximum resident size, primesieve's ${reference_mb} MB):

| count | time | ratio to primesieve | peak memory |
|---|---|---|---|
${count_rows%$'\n'}"

write_figures sieve "The C# sieve: Wheel.CountPrimes against primesieve" "$table"
echo "$table"
