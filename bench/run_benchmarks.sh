#!/usr/bin/env bash
# bench/run_benchmarks.sh [--with-10] [--previous REV]
#
# Times whole wheelgen runs for counts 7 to 9 (and 10 with --with-10), standard output to
# /dev/null, for this tree's binary and, in the same run, for the binary of REV built in a
# temporary worktree: wall time by hyperfine (medians), peak memory by /usr/bin/time -v. REV is
# the previous release, by default the last release tag (v*) reachable from HEAD; with no such
# tag the script stops and asks for --previous. Writes the table into BENCHMARKS.md between its
# generator markers, with the machine's core count, its load and the date.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/write_figures.sh
source bench/this_and_previous.sh

read_bench_options "$@"

scripts/install-deps.sh test # hyperfine, time and jq
build_this_and_previous

# Gaps the search reads: five turns of the cycle, the product of p - 1 over the base primes.
declare -A cycle=([7]=92160 [8]=1658880 [9]=36495360 [10]=1021870080)
declare -A runs=([7]=30 [8]=30 [9]=10 [10]=5)

load_before=$(cut -d' ' -f1 /proc/loadavg)
# Prints "median-seconds peak-kB" for one binary and count.
measure() {
  hyperfine -N --warmup 1 --runs "${runs[$2]}" --output=null --export-json "$json" "$1 $2" >/dev/null
  local median peak_kb
  median=$(jq '.results[0].median' "$json")
  peak_kb=$(/usr/bin/time -v "$1" "$2" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ {print $2}')
  echo "$median $peak_kb"
}
rows=""
for count in "${counts[@]}"; do
  read -r old_time old_kb < <(measure "$old_wheelgen" "$count")
  read -r new_time new_kb < <(measure "$wheelgen" "$count")
  rows+=$(awk -v c="$count" -v g="${cycle[$count]}" -v ot="$old_time" -v okb="$old_kb" -v nt="$new_time" \
    -v nkb="$new_kb" '
    function t(s) { return s >= 1 ? sprintf("%.2f s", s) : sprintf("%.1f ms", s * 1000) }
    function m(kb) { return kb * 1024 >= 1e9 ? sprintf("%.2f GB", kb * 1024 / 1e9) : sprintf("%.1f MB", kb * 1024 / 1e6) }
    BEGIN {
      printf "| %d | %s | %.2f | %s | %s | %.2f | %s |\n", c, t(ot), ot * 1e9 / (5 * g), m(okb),
        t(nt), nt * 1e9 / (5 * g), m(nkb) }')
  rows+=$'\n'
done
load_after=$(cut -d' ' -f1 /proc/loadavg)

table="Measured $(date -u +%Y-%m-%d) on $(nproc) cores ($(lscpu | awk -F': +' '/Model name/ {print $2; exit}')), \
release build, \`bench/run_benchmarks.sh${options[*]:+ ${options[*]}}\`; standard output to /dev/null; medians of \
${runs[7]} runs (${runs[9]} at count 9, ${runs[10]} at count 10); load average ${load_before} before, \
${load_after} after. \"Previous\" is the binary of ${previous_name}, measured in the same run.

| count | previous: time | ns per gap read | peak memory | now: time | ns per gap read | peak memory |
|---|---|---|---|---|---|---|
${rows}"

write_figures generator "Generator" "$table"
echo "$table"
