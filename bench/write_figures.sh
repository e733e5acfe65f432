# Sourced by the benchmark scripts. write_figures MARKER HEADING TEXT puts TEXT into BENCHMARKS.md
# between <!-- MARKER:begin --> and <!-- MARKER:end -->, adding a section under HEADING at the
# end when the markers are not there yet; build_in_test_preset (below) builds what they time.
write_figures() {
    local marker=$1 heading=$2 text=$3
    touch BENCHMARKS.md
    grep -q "<!-- $marker:begin -->" BENCHMARKS.md ||
        printf '\n## %s\n\n<!-- %s:begin -->\n<!-- %s:end -->\n' "$heading" "$marker" "$marker" >>BENCHMARKS.md
    TABLE="$text" MARKER="$marker" awk '
      $0 == "<!-- " ENVIRON["MARKER"] ":begin -->" { print; print ENVIRON["TABLE"]; skip = 1; next }
      $0 == "<!-- " ENVIRON["MARKER"] ":end -->" { skip = 0 }
      !skip { print }' BENCHMARKS.md >BENCHMARKS.md.new
    mv BENCHMARKS.md.new BENCHMARKS.md
}

# build_in_test_preset TARGET...: installs what the benchmarks need (Google Benchmark, hyperfine,
# time, jq), builds TARGET... in the test preset, and makes $scratch, a folder removed on exit.
build_in_test_preset() {
    scripts/install-deps.sh test
    cmake --preset test >/dev/null
    cmake --build --preset test --target "$@" >/dev/null
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
}
