#!/usr/bin/env bash
# Times whole wheelgen runs for counts 6 to 9 (and 10 with --with-10), standard output to
# /dev/null: wall time by hyperfine, peak memory by /usr/bin/time -v. Writes the table into
# BENCHMARKS.md between its generator markers, with the machine's core count and the date.
set -euo pipefail
cd "$(dirname "$0")/.."

counts=(6 7 8 9)
if [ "${1:-}" = "--with-10" ]; then
  counts+=(10)
fi

scripts/install-deps.sh test # hyperfine, time and jq
cmake --preset release >/dev/null
cmake --build --preset release --target wheelgen >/dev/null
wheelgen=build/release/generator/wheelgen

declare -A target_time=([6]="" [7]="≤ 5 ms" [8]="≤ 50 ms" [9]="≤ 1 s" [10]="≤ 30 s")
declare -A target_memory=([6]="" [7]="≤ 10 MB" [8]="≤ 30 MB" [9]="≤ 250 MB" [10]="≤ 6 GB")
# Gaps the search reads: five turns of the cycle, the product of p - 1 over the base primes.
declare -A cycle=([6]=5760 [7]=92160 [8]=1658880 [9]=36495360 [10]=1021870080)

json=$(mktemp)
trap 'rm -f "$json"' EXIT
rows=""
for count in "${counts[@]}"; do
  runs=30
  [ "$count" -ge 9 ] && runs=5
  [ "$count" -ge 10 ] && runs=2
  hyperfine -N --warmup 1 --runs "$runs" --output=null --export-json "$json" "$wheelgen $count" >/dev/null
  mean=$(jq '.results[0].mean' "$json")
  sigma=$(jq '.results[0].stddev // 0' "$json")
  peak_kb=$(/usr/bin/time -v "$wheelgen" "$count" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ {print $2}')
  rows+=$(awk -v c="$count" -v m="$mean" -v s="$sigma" -v kb="$peak_kb" -v g="${cycle[$count]}" \
    -v tt="${target_time[$count]}" -v tm="${target_memory[$count]}" 'BEGIN {
      t = m >= 1 ? sprintf("%.2f s ± %.2f", m, s) : sprintf("%.1f ms ± %.1f", m * 1000, s * 1000);
      mem = kb >= 1048576 ? sprintf("%.2f GB", kb * 1024 / 1e9) : sprintf("%.1f MB", kb * 1024 / 1e6);
      printf "| %d | %s | %s | %s | %s | %.2f |\n", c, t, tt, mem, tm, m * 1e9 / (5 * g) }')
  rows+=$'\n'
done

table="Measured $(date -u +%Y-%m-%d) on $(nproc) cores ($(lscpu | awk -F': +' '/Model name/ {print $2; exit}')), \
release build, \`bench/run_benchmarks.sh${1:+ $1}\`; standard output to /dev/null.

| count | wall time (mean ± σ) | target | peak memory | target | ns per gap read |
|---|---|---|---|---|---|
${rows}"

touch BENCHMARKS.md
grep -q '<!-- generator:begin -->' BENCHMARKS.md || printf '\n## Generator\n\n<!-- generator:begin -->\n<!-- generator:end -->\n' >> BENCHMARKS.md
TABLE="$table" awk '
  /<!-- generator:begin -->/ { print; print ENVIRON["TABLE"]; skip = 1; next }
  /<!-- generator:end -->/ { skip = 0 }
  !skip { print }' BENCHMARKS.md > BENCHMARKS.md.new
mv BENCHMARKS.md.new BENCHMARKS.md
echo "$table"
