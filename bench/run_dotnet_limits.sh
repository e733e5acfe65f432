#!/usr/bin/env bash
# What a .NET project can compile: builds examples/csharp-sieve from this build's Wheelgen.Tools
# for counts 1, 7, 8 and 9 (from scratch each time, compiler in a process of its own, on 3 cores),
# measures the wall time and peak memory of `dotnet build` (/usr/bin/time -v: the largest process,
# which is the C# compiler), and, where it compiled, the start-up of the program (hyperfine,
# `csharp-sieve 0`: the runtime, the static initializers of the table, no sieving). Writes the
# table into BENCHMARKS.md between its dotnet markers.
#
# The compiler's managed heap is capped (WHEELGEN_BENCH_HEAP, bytes in hex, default 10 GiB) so that
# a count that does not fit fails rather than take the machine's memory from everyone else.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/write_figures.sh
source bench/dotnet_feed.sh

counts=(1 7 8 9)
heap=${WHEELGEN_BENCH_HEAP:-0x280000000}
heap_text=$(awk -v h="$((heap))" 'BEGIN { printf "%.1f GiB", h / 2^30 }')
pack_into_fresh_folder dotnet-limits
cores=()
command -v taskset >/dev/null && cores=(taskset -c 0-2)

cp examples/csharp-sieve/*.cs examples/csharp-sieve/*.csproj "$work/"
write_feed_config "$work"
( cd "$work" && dotnet restore -nologo -v quiet >/dev/null )

json=$(mktemp)
trap 'rm -f "$json"' EXIT
rows=""
for count in "${counts[@]}"; do
  rm -rf "$work/obj/Debug" "$work/bin"
  log=$work/build-$count.log
  set +e
  ( cd "$work" && DOTNET_GCHeapHardLimit=$heap /usr/bin/time -v "${cores[@]}" dotnet build -nologo -tl:off -v minimal \
      --no-restore -nodeReuse:false -p:UseSharedCompilation=false -p:WheelgenCount="$count" -p:WheelgenAllowLargeTable=true ) >"$log" 2>&1
  status=$?
  set -e
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i]; printf "%.1f s", s }' "$log")
  peak_kb=$(awk -F': ' '/Maximum resident/ {print $2}' "$log")
  peak=$(awk -v kb="$peak_kb" 'BEGIN { printf(kb >= 1048576 ? "%.1f GB" : "%.0f MB", kb >= 1048576 ? kb * 1024 / 1e9 : kb * 1024 / 1e6) }')
  size="" start=""
  if [ $status -eq 0 ]; then
    result=compiles
    size=$(stat -c %s "$work/bin/Debug/net10.0/csharp-sieve.dll" | awk '{ printf($1 >= 1e6 ? "%.1f MB" : "%.0f kB", $1 >= 1e6 ? $1 / 1e6 : $1 / 1e3) }')
    hyperfine -N --warmup 2 --runs 20 --export-json "$json" "$work/bin/Debug/net10.0/csharp-sieve 0" >/dev/null
    start=$(jq '.results[0].mean * 1000, .results[0].stddev * 1000' "$json" | paste -sd' ' | awk '{ printf "%.0f ms ± %.0f", $1, $2 }')
  elif grep -q -i 'OutOfMemory\|out of memory' "$log"; then
    result="no: out of memory at the $heap_text heap cap"
  else
    result="no: $(grep -m1 'error' "$log" | cut -c1-120)"
  fi
  rows+="| $count | $wall | $peak | $result | $size | $start |"$'\n'
done

table="Measured $(date -u +%Y-%m-%d) on $(nproc) cores ($(lscpu | awk -F': +' '/Model name/ {print $2; exit}')), \
.NET SDK $(dotnet --version), Wheelgen.Tools $version, \`bench/run_dotnet_limits.sh\`; builds on 3 cores (taskset), compiler heap capped at $heap_text.

| count | \`dotnet build\` wall time | peak memory (C# compiler) | compiles | assembly | start-up (\`csharp-sieve 0\`, mean ± σ) |
|---|---|---|---|---|---|
${rows}"

write_figures dotnet "C# compile limits" "$table"
