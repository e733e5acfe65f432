#!/usr/bin/env bash
# Which count to pick for a wheel sieve in C#: for each count 1 to 8, the table library of
# examples/csharp-sieve-library (Table/) built in Release from this tree's Wheelgen.Tools, and two
# times taken: the compile of the table's library after an edit of its half (what every change of
# that project costs; compiler server and build nodes kept running, as on a developer's machine),
# and Wheel.CountPrimes(10^10) on the wheel of the table that build generated (bench/sieve: the
# count alone, by the program's own clock; the wheel's base primes make the sieve's pattern).
# Writes the figures to bench/count_choice.tsv, draws doc/count-choice.svg from that file
# (bench/draw_count_choice.sh) and puts the table into BENCHMARKS.md between its count-choice
# markers. About five minutes.
#   WHEELGEN_BENCH_LIMIT  the N of pi(N) (default 10000000000)
#   WHEELGEN_BENCH_RUNS   runs per measurement, medians taken (default 3)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/write_figures.sh
source bench/dotnet_feed.sh
source bench/sieve_bench.sh

limit=${WHEELGEN_BENCH_LIMIT:-10000000000}
runs=${WHEELGEN_BENCH_RUNS:-3}
pack_into_fresh_folder count-choice
keep_build_servers
build_sieve_bench
median() { jq '.results[0].median' "$json"; }

data=bench/count_choice.tsv
{
  printf '# %s\n' "Measured $(date -u +%Y-%m-%d) on $(nproc) cores ($(lscpu | awk -F': +' '/Model name/ {print $2; exit}')), .NET SDK $(dotnet --version), Wheelgen.Tools $version, bench/run_count_choice.sh; Wheel.CountPrimes, the count alone; pi(N) for N = $limit; medians of $runs runs; load average $(cut -d' ' -f1 /proc/loadavg) at the start"
  printf 'count\tgaps\tsieve_seconds\tcompile_seconds\tpi\n'
} >"$data"
for count in 1 2 3 4 5 6 7 8; do
  dir=$work/count-$count
  cp -r examples/csharp-sieve-library "$dir"
  rm -rf "$dir"/*/bin "$dir"/*/obj
  write_feed_config "$dir"
  ( cd "$dir/Table" && dotnet build -nologo -tl:off -v quiet -c Release -p:WheelgenCount="$count" >/dev/null )
  table=$dir/Table/obj/Release/net10.0/VelmoraTable.g.cs
  read -r pi sieve < <(count_seconds "$runs" "$table" "$limit")
  hyperfine --runs "$runs" --warmup 1 --export-json "$json" \
    --prepare "echo '// edit' >>'$dir/Table/VelmoraTable.cs'" \
    "cd '$dir/Table' && dotnet build -nologo -tl:off -v quiet -c Release --no-restore -p:WheelgenCount=$count" >/dev/null
  compile=$(median)
  commas=$(sed -n 's/.*period = {\(.*\)};/\1/p' "$table" | tr -cd ',' | wc -c)
  printf '%s\t%s\t%.2f\t%.2f\t%s\n' "$count" "$((commas + 1))" "$sieve" "$compile" "$pi" >>"$data"
  rm -rf "$dir"
done

if [ "$(awk -F'\t' 'NR > 2 { print $5 }' "$data" | sort -u | wc -l)" -ne 1 ]; then
  echo "$0: the counts of pi($limit) differ between the tables:" >&2
  cat "$data" >&2
  exit 1
fi
bench/draw_count_choice.sh "$data" >doc/count-choice.svg

rows=$(awk -F'\t' 'NR > 2 { printf "| %s | %\047d | %s s | %s s |\n", $1, $2, $3, $4 }' "$data")
table="$(sed -n '1s/^# //p' "$data"); pi($limit) = $(awk -F'\t' 'NR == 3 { print $5 }' "$data") at every count.

| count | gaps in the table | \`Wheel.CountPrimes($limit)\` | compile of the table's library after an edit |
|---|---|---|---|
${rows}

![Sieve and compile time per count](doc/count-choice.svg)"
write_figures count-choice "Which count to pick" "$table"
