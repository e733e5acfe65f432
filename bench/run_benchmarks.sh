#!/usr/bin/env bash
# bench/run_benchmarks.sh [--with-10] [--previous REV]
#
# Times whole wheelgen runs for counts 7 to 9 (and 10 with --with-10), standard output to
# /dev/null, for this tree's binary and, in the same run, for the binary of REV built the same way
# in a temporary worktree, on each build path (bench/this_and_previous.sh: the vector kernels, the
# table paths, the portable POSIX files, zig's build of them). The two binaries of a path take
# turns run by run (bench/time_runs.cpp); each cell is the median of its runs' wall, user and
# system times (the kernel's account of the child), with the best user time beside it and the
# peak resident size. REV is the previous release, by default the commit of the newest release in
# CHANGELOG.md before HEAD; with none the script stops and asks for --previous. Writes the table
# into BENCHMARKS.md between its generator markers, with the machine's core count, its load and
# the date.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/write_figures.sh
source bench/this_and_previous.sh

read_bench_options "$@"

scripts/install-deps.sh test # time and jq
build_all_paths
c++ -O2 -std=c++20 bench/time_runs.cpp -o "$scratch/time_runs"

# Runs per binary: at least 6 everywhere; the short runs take more, so that their medians settle.
declare -A runs=([7]=60 [8]=60 [9]=30 [10]=6)

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
# Prints the table rows of one path and count from time_runs' lines: median wall, user and system
# time and peak, previous then now, and the ratios of the medians (now / previous).
rows_of() { # path count lines
  awk -v p="$1" -v c="$2" '
    function median(list, n,   sorted, i, j, t) {
      for (i = 1; i <= n; i++) sorted[i] = list[i]
      for (i = 2; i <= n; i++) { t = sorted[i]; for (j = i - 1; j >= 1 && sorted[j] > t; j--) sorted[j + 1] = sorted[j]; sorted[j + 1] = t }
      return n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
    }
    function least(list, n,   i, m) { m = list[1]; for (i = 2; i <= n; i++) if (list[i] < m) m = list[i]; return m }
    function t(s) { return s >= 1 ? sprintf("%.3f s", s) : sprintf("%.2f ms", s * 1000) }
    function m(kb) { return kb * 1024 >= 1e9 ? sprintf("%.3f GB", kb * 1024 / 1e9) : sprintf("%.1f MB", kb * 1024 / 1e6) }
    { b = $1; k = ++n[b]; wall[b, k] = $2; user[b, k] = $3; sys[b, k] = $4; task[b, k] = $3 + $4; if ($5 > peak[b]) peak[b] = $5 }
    END {
      for (b = 0; b < 2; b++) {
        delete w; delete u; delete s; delete x
        for (k = 1; k <= n[b]; k++) { w[k] = wall[b, k]; u[k] = user[b, k]; s[k] = sys[b, k]; x[k] = task[b, k] }
        mw[b] = median(w, n[b]); mu[b] = median(u, n[b]); ms[b] = median(s, n[b]); mx[b] = median(x, n[b]); bu[b] = least(u, n[b])
      }
      printf "| %s | %d | %s / %s / %s | %s | %s | %s / %s / %s | %s | %s | %.2f | %.2f | %.2f |\n", p, c,
        t(mw[0]), t(mu[0]), t(ms[0]), t(bu[0]), m(peak[0]), t(mw[1]), t(mu[1]), t(ms[1]), t(bu[1]), m(peak[1]),
        mw[1] / mw[0], mu[1] / mu[0], mx[1] / mx[0]
    }' "$3"
}
rows=""
for path in "${paths[@]}"; do
  for count in "${counts[@]}"; do
    "$scratch/time_runs" "${runs[$count]}" "$count" "${old_wheelgen_of[$path]}" "${wheelgen_of[$path]}" >"$scratch/runs"
    rows+=$(rows_of "$path" "$count" "$scratch/runs")$'\n'
  done
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

table="Measured $(date -u +%Y-%m-%d) on $(nproc) cores ($(lscpu | awk -F': +' '/Model name/ {print $2; exit}')), \
release builds, \`bench/run_benchmarks.sh${options[*]:+ ${options[*]}}\`; standard output to /dev/null; medians of \
${runs[7]} runs at counts 7 and 8, ${runs[9]} at count 9, ${runs[10]} at count 10, the two binaries of a path \
taking turns run by run; times are wall / user / system, \"best user\" the least user time; load average \
(1, 5, 15 minutes) ${load_before} before, ${load_after} after. \"Previous\" is the binary of ${previous_name}, \
built the same way and measured in the same run; the ratios are now / previous, \"task\" of user + system.

| path | count | previous: wall / user / system | best user | peak | now: wall / user / system | best user | peak | wall ratio | user ratio | task ratio |
|---|---|---|---|---|---|---|---|---|---|---|
${rows}"

write_figures generator "Generator" "$table"
echo "$table"
