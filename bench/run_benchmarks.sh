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

usage() {
  echo "usage: $0 [--with-10] [--previous REV]" >&2
  exit 2
}
counts=(7 8 9)
previous=""
options=()
while [ $# -gt 0 ]; do
  case "$1" in
  --with-10) counts+=(10) options+=("$1") ;;
  --previous)
    [ $# -ge 2 ] || usage
    previous=$2 options+=("$1" "$2")
    shift
    ;;
  *) usage ;;
  esac
  shift
done
if [ -z "$previous" ]; then
  if ! previous=$(git describe --tags --abbrev=0 --match 'v*' 2>/dev/null); then
    echo "$0: no release tag (v*) before HEAD; name the commit to compare with: --previous REV" >&2
    exit 2
  fi
fi
previous_commit=$(git rev-parse --short --verify "$previous^{commit}")
previous_name=$previous
[ "$previous" = "$previous_commit" ] || previous_name="$previous (commit $previous_commit)"

scripts/install-deps.sh test # hyperfine, time and jq
cmake --preset release >/dev/null
cmake --build --preset release --target wheelgen >/dev/null
wheelgen=build/release/generator/wheelgen

scratch=$(mktemp -d)
json="$scratch/result.json"
trap 'git worktree remove --force "$scratch/previous" >/dev/null 2>&1 || true; rm -rf "$scratch"' EXIT
git worktree add --detach "$scratch/previous" "$previous_commit" >/dev/null 2>&1
cmake -S "$scratch/previous" -B "$scratch/build" -DCMAKE_BUILD_TYPE=Release -DWHEEL_BUILD_TESTS=OFF \
  -DWHEEL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$scratch/build" --target wheelgen -j3 >/dev/null
old_wheelgen="$scratch/build/generator/wheelgen"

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
