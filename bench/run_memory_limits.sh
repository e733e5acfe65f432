#!/usr/bin/env bash
# bench/run_memory_limits.sh [--with-10] [--previous REV]
#
# The memory of whole wheelgen runs for counts 7 to 9 (and 10 with --with-10), for this tree's
# binary and, in the same run, for the binary of REV built in a temporary worktree: the peak
# address space (VmPeak) and peak resident size (VmHWM) as the kernel counts them, read when the
# process exits (bench/peak_memory.cpp, built here); the median wall time (hyperfine); and the
# smallest `ulimit -v` and `ulimit -d` under which the run succeeds, found by bisection to 16 KB,
# with what the run does 16 KB below it: "refused" (the memory bound's one line, at once) or the
# failure it ends in instead. REV is, as in bench/run_benchmarks.sh, the previous release's
# commit from CHANGELOG.md by default. Writes the table into BENCHMARKS.md between its memory markers.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/write_figures.sh
source bench/this_and_previous.sh

read_bench_options "$@"

scripts/install-deps.sh test # hyperfine and jq
build_this_and_previous
c++ -std=c++20 -O2 bench/peak_memory.cpp -o "$scratch/peak_memory"

declare -A runs=([7]=30 [8]=30 [9]=10 [10]=5)
# Where the bisection looks, in KB: below every binary's need, and above it.
declare -A low=([7]=1024 [8]=1024 [9]=16384 [10]=800000)
declare -A high=([7]=65536 [8]=65536 [9]=262144 [10]=1600000)

# What a run of BINARY COUNT does under `ulimit -FLAG KB`: ok, refused, or its failure.
outcome() {
  local err status
  err=$( (ulimit "-$3" "$4" && exec "$1" "$2") 2>&1 >/dev/null) && status=0 || status=$?
  if [ "$status" = 0 ]; then
    echo ok
  elif [[ $err == *"is too large: its gap cycle has"* ]]; then
    echo refused
  elif [[ $err == *"out of memory"* ]]; then
    echo '"out of memory"'
  else
    echo "status $status"
  fi
}
# Prints "KB below" for BINARY COUNT FLAG: the smallest limit it succeeds under and the outcome
# 16 KB below that.
smallest_limit() {
  local a=${low[$2]} b=${high[$2]} m
  [ "$(outcome "$1" "$2" "$3" "$b")" = ok ] || { echo "- -"; return; }
  while [ $((b - a)) -gt 16 ]; do
    m=$(((a + b) / 2))
    if [ "$(outcome "$1" "$2" "$3" "$m")" = ok ]; then b=$m; else a=$m; fi
  done
  echo "$b $(outcome "$1" "$2" "$3" $((b - 16)) | tr ' ' '_')"
}
# Prints "VmPeak-kB VmHWM-kB median-s v-kB v-below d-kB d-below" for one binary and count.
measure() {
  local peak hwm status median
  read -r peak hwm status < <("$scratch/peak_memory" "$1" "$2")
  hyperfine -N --warmup 1 --runs "${runs[$2]}" --output=null --export-json "$json" "$1 $2" >/dev/null
  median=$(jq '.results[0].median' "$json")
  echo "$peak $hwm $median $(smallest_limit "$1" "$2" v) $(smallest_limit "$1" "$2" d)"
}

load_before=$(cut -d' ' -f1 /proc/loadavg)
rows=""
for count in "${counts[@]}"; do
  for which in previous now; do
    binary=$wheelgen
    [ "$which" = previous ] && binary=$old_wheelgen
    read -r peak hwm median v v_below d d_below < <(measure "$binary" "$count")
    rows+=$(awk -v c="$count" -v w="$which" -v p="$peak" -v h="$hwm" -v t="$median" -v v="$v" -v vb="$v_below" \
      -v d="$d" -v db="$d_below" '
      function t_(s) { return s >= 1 ? sprintf("%.2f s", s) : sprintf("%.1f ms", s * 1000) }
      function kb(k) { return k == "-" ? "-" : sprintf("%\047d", k) }
      BEGIN {
        gsub("_", " ", vb); gsub("_", " ", db)
        printf "| %d | %s | %s | %s | %s | %s | %s | %s | %s |\n", c, w, kb(p), kb(h), t_(t), kb(v), vb, kb(d), db }')
    rows+=$'\n'
  done
done
load_after=$(cut -d' ' -f1 /proc/loadavg)

table="Measured $(date -u +%Y-%m-%d) on $(nproc) cores, release build, \
\`bench/run_memory_limits.sh${options[*]:+ ${options[*]}}\`; standard output to /dev/null; times are medians \
of ${runs[7]} runs (${runs[9]} at count 9, ${runs[10]} at count 10); load average ${load_before} before, \
${load_after} after. \"Previous\" is the binary of ${previous_name}, measured in the same \
run. Peaks in KB as /proc counts them when the run exits; limits in KB, the smallest under which the run \
succeeds, and what it does 16 KB below.

| count | binary | VmPeak | VmHWM | time | smallest \`ulimit -v\` | 16 KB below | smallest \`ulimit -d\` | 16 KB below |
|---|---|---|---|---|---|---|---|---|
${rows}"

write_figures memory "Memory: address space, resident size and limits" "$table"
echo "$table"
