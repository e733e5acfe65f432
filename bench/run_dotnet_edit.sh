#!/usr/bin/env bash
# The edit-compile cycle of a .NET program with a wheel table: after a first build, one line of the
# program's own Program.cs is changed and `dotnet build` runs again (hyperfine, the edit in its
# --prepare). Three layouts: examples/csharp-sieve (the table in the program's project), the table
# in a library of its own (examples/csharp-sieve-library) and, for reference, a program with no
# table. The builds run as a user's do, with the compiler server and build nodes kept between
# builds; they are shut down at the end. Writes the table into BENCHMARKS.md between its
# dotnet-edit markers.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/write_figures.sh
source bench/dotnet_feed.sh

count=${WHEELGEN_BENCH_COUNT:-8}
runs=${WHEELGEN_BENCH_RUNS:-5}
pack_into_fresh_folder dotnet-edit
keep_build_servers

cp -r examples/csharp-sieve "$work/one-project"
cp -r examples/csharp-sieve-library "$work/library"
mkdir -p "$work/no-table"
cat >"$work/no-table/NoTable.csproj" <<'PROJECT'
<Project Sdk="Microsoft.NET.Sdk">
  <PropertyGroup>
    <OutputType>Exe</OutputType>
    <TargetFramework>net10.0</TargetFramework>
    <Nullable>enable</Nullable>
  </PropertyGroup>
</Project>
PROJECT
echo 'System.Console.WriteLine("no table");' >"$work/no-table/Program.cs"
for dir in one-project library; do
  rm -rf "$work/$dir/bin" "$work/$dir/obj" "$work"/$dir/*/bin "$work"/$dir/*/obj
  write_feed_config "$work/$dir"
done

rows=""
measure() { # label, project folder (relative to $work), Program.cs folder
  local label=$1 project=$2 program=$3
  ( cd "$work/$project" && dotnet build -nologo -tl:off -v quiet -p:WheelgenCount="$count" >/dev/null )
  hyperfine --runs "$runs" --warmup 1 --export-json "$json" \
    --prepare "echo '// edit' >>'$work/$program/Program.cs'" \
    "cd '$work/$project' && dotnet build -nologo -tl:off -v quiet --no-restore -p:WheelgenCount=$count" >/dev/null
  local cycle
  cycle=$(jq '.results[0].median, .results[0].min, .results[0].max' "$json" | paste -sd' ' | awk '{ printf "%.2f s (%.2f to %.2f)", $1, $2, $3 }')
  rows+="| $label | $cycle |"$'\n'
}
measure "table in the program's project (\`examples/csharp-sieve\`)" one-project one-project
measure "table in a library of its own (\`examples/csharp-sieve-library\`)" library/App library/App
measure "a program without a table" no-table no-table

table="Measured $(date -u +%Y-%m-%d) on $(nproc) cores ($(lscpu | awk -F': +' '/Model name/ {print $2; exit}')), \
.NET SDK $(dotnet --version), Wheelgen.Tools $version, count $count, \`bench/run_dotnet_edit.sh\`; medians of $runs builds after one line of \`Program.cs\` changed, compiler server and build nodes kept running.

| layout | edit-compile cycle (median, min to max) |
|---|---|
${rows}"

write_figures dotnet-edit "The edit-compile cycle of a .NET program with a table" "$table"
