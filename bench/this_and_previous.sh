# Sourced by the benchmark scripts that time this tree's wheelgen beside a previous release's.
#
# read_bench_options "$@" reads [--with-10] [--previous REV] into counts (7 8 9, and 10),
# options (as given, for the table's caption), previous, previous_commit and previous_name. REV is
# by default the last release tag (v*) reachable from HEAD; with no such tag it stops and asks.
read_bench_options() {
  counts=(7 8 9)
  previous=""
  options=()
  while [ $# -gt 0 ]; do
    case "$1" in
    --with-10) counts+=(10) options+=("$1") ;;
    --previous)
      [ $# -ge 2 ] || bench_usage
      previous=$2 options+=("$1" "$2")
      shift
      ;;
    *) bench_usage ;;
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
}

bench_usage() {
  echo "usage: $0 [--with-10] [--previous REV]" >&2
  exit 2
}

# build_this_and_previous builds this tree's wheelgen (wheelgen) and, in a temporary worktree
# that is removed on exit, the one of previous_commit (old_wheelgen); scratch is a temporary
# folder and json a file in it for hyperfine's results.
build_this_and_previous() {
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
}
