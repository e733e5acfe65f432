#!/usr/bin/env bash
# bench/run_benchmarks.sh [--with-10] [--previous REV]
#
# Times whole wheelgen runs for counts 7 to 9 (and 10 with --with-10), standard output to
# /dev/null, for this tree's binary and, in the same run, for the binary of REV built in a
# temporary worktree: wall time by hyperfine (medians over rounds that alternate the two
# binaries), peak memory by /usr/bin/time -v. REV is the previous release, by default the commit
# of the newest release in CHANGELOG.md before HEAD; with none the script stops and asks for
# --previous. Writes the table into BENCHMARKS.md between its generator markers, with the
# machine's core count, its load and the date.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/write_figures.sh
source bench/this_and_previous.sh

read_bench_options "$@"

scripts/install-deps.sh test # hyperfine, time and jq
build_this_and_previous

# Gaps the search reads: five turns of the cycle, the product of p - 1 over the base primes.
declare -A cycle=([7]=92160 [8]=1658880 [9]=36495360 [10]=1021870080)
# Runs per round; the rounds alternate the two binaries, so that a change in the machine's load
# falls on both.
declare -A runs=([7]=10 [8]=10 [9]=5 [10]=1)
rounds=6

load_before=$(cut -d' ' -f1 /proc/loadavg)
# Appends one round's run times (seconds, a line each) of one binary and count to a file.
time_round() { # binary count file
  hyperfine -N --warmup 1 --runs "${runs[$2]}" --output=null --export-json "$json" "$1 $2" >/dev/null
  jq '.results[0].times[]' "$json" >>"$3"
}
median_of() { sort -g "$1" | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
peak_kb_of() { /usr/bin/time -v "$1" "$2" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ {print $2}'; }
# Prints "old-median old-peak-kB new-median new-peak-kB" for one count.
measure() {
  : >"$scratch/old" && : >"$scratch/new"
  for ((round = 0; round < rounds; round++)); do
    time_round "$old_wheelgen" "$1" "$scratch/old"
    time_round "$wheelgen" "$1" "$scratch/new"
  done
  echo "$(median_of "$scratch/old") $(peak_kb_of "$old_wheelgen" "$1") $(median_of "$scratch/new") $(peak_kb_of "$wheelgen" "$1")"
}
rows=""
for count in "${counts[@]}"; do
  read -r old_time old_kb new_time new_kb < <(measure "$count")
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
$((rounds * runs[7])) runs ($((rounds * runs[9])) at count 9, $((rounds * runs[10])) at count 10) in ${rounds} rounds that \
alternate the two binaries; load average ${load_before} before, \
${load_after} after. \"Previous\" is the binary of ${previous_name}, measured in the same run.

| count | previous: time | ns per gap read | peak memory | now: time | ns per gap read | peak memory |
|---|---|---|---|---|---|---|
${rows}"

write_figures generator "Generator" "$table"
echo "$table"
