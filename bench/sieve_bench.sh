# Sourced by the sieve benchmarks (run_sieve_bench.sh, run_count_choice.sh).
#
# build_sieve_bench builds bench/sieve (Release, Wheelgen.Wheel from this tree) and sets
# sieve_bench, the program's dll, run as `dotnet "$sieve_bench" wheel|example TABLE N`.
build_sieve_bench() {
  command -v dotnet >/dev/null || { echo "$0: needs the .NET SDK (dotnet)" >&2; exit 1; }
  dotnet build bench/sieve/SieveBench.csproj -nologo -tl:off -v quiet -c Release >/dev/null
  sieve_bench=$PWD/build/sieve-bench/bin/Release/net10.0/sieve-bench.dll
}

# count_seconds RUNS TABLE N prints "COUNT SECONDS": pi(N) by Wheel.CountPrimes on TABLE and the
# median over RUNS runs of the seconds the count alone took (the program's own clock, without
# the runtime's start and the reading of the table).
count_seconds() {
  local run printed count=
  printed=$(for ((run = 0; run < $1; run++)); do dotnet "$sieve_bench" wheel "$2" "$3"; done)
  count=$(awk 'NR == 1 { print $3 }' <<<"$printed")
  [ "$(awk '{ print $3 }' <<<"$printed" | sort -u | wc -l)" -eq 1 ] ||
    { echo "$0: the runs of pi($3) on $2 disagree: $printed" >&2; exit 1; }
  printf '%s %s\n' "$count" "$(awk '{ print $5 }' <<<"$printed" | sort -n |
    awk '{ v[NR] = $1 } END { printf "%.2f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')"
}
