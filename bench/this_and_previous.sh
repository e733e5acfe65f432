# Sourced by the benchmark scripts that time this tree's wheelgen beside a previous release's.
#
# read_bench_options "$@" reads [--with-10] [--previous REV] into counts (7 8 9, and 10),
# options (as given, for the table's caption), previous, previous_commit and previous_name. REV is
# by default the commit of the previous release, the newest in CHANGELOG.md before HEAD; with none
# it stops and asks.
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
  local release=""
  if [ -z "$previous" ]; then
    release=$(previous_release)
    if [ -z "$release" ]; then
      echo "$0: CHANGELOG.md names no release before HEAD; name the commit to compare with: --previous REV" >&2
      exit 2
    fi
    previous=${release#* }
  fi
  previous_commit=$(git rev-parse --short --verify "$previous^{commit}")
  previous_name=$previous
  # A commit given by hand may be a release's all the same.
  [ -n "$release" ] || release=$(release_of "$(git rev-parse --verify "$previous^{commit}")")
  if [ -n "$release" ]; then
    previous_name="release ${release%% *} (commit $previous_commit)"
  elif [ "$previous" != "$previous_commit" ]; then
    previous_name="$previous (commit $previous_commit)"
  fi
}

# previous_release prints "VERSION COMMIT" of the newest release in CHANGELOG.md (newest first)
# whose "Cut from:" commit is an ancestor of HEAD other than HEAD itself, or nothing. A release
# whose commit is not written yet (the one being cut) is passed over.
previous_release() {
  local line version="" commit head
  head=$(git rev-parse HEAD)
  while IFS= read -r line; do
    if [[ $line =~ ^##\ ([0-9][^ ]*) ]]; then
      version=${BASH_REMATCH[1]}
    elif [[ $line =~ ^Cut\ from:.*(^|[^0-9a-f])([0-9a-f]{40})([^0-9a-f]|$) ]]; then
      commit=${BASH_REMATCH[2]}
      if [ "$commit" != "$head" ] && git merge-base --is-ancestor "$commit" HEAD 2>/dev/null; then
        echo "$version $commit"
        return
      fi
    fi
  done <CHANGELOG.md
}

# release_of COMMIT prints "VERSION COMMIT" of the release in CHANGELOG.md cut from COMMIT (the
# full hash), or nothing.
release_of() {
  local line version=""
  while IFS= read -r line; do
    if [[ $line =~ ^##\ ([0-9][^ ]*) ]]; then
      version=${BASH_REMATCH[1]}
    elif [[ $line =~ ^Cut\ from:.*$1 ]]; then
      echo "$version $1"
      return
    fi
  done <CHANGELOG.md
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

# The build paths that bench/run_benchmarks.sh compares, each with its configure options: the
# vector kernels where this CPU has them, the table paths (WHEEL_VECTOR_KERNELS=OFF) that every
# other x86-64 CPU takes, the portable POSIX files, and zig's build of them, the compiler and C++
# library of the macOS, arm64 and Windows binaries.
declare -A path_options=(
  [vector]=""
  [tables]="-DWHEEL_VECTOR_KERNELS=OFF"
  [posix]="-DWHEEL_PORTABLE_POSIX=ON -DWHEEL_NUGET_SUB_BUILDS=OFF"
  [zig]="--toolchain cmake/toolchains/zig-x86_64-linux.cmake -DWHEEL_PORTABLE_POSIX=ON -DWHEEL_INSTALL=OFF -DWHEEL_NUGET_SUB_BUILDS=OFF"
)
paths=(vector tables posix zig)

# build_path PATH SOURCE BUILD builds the wheelgen of SOURCE for PATH in BUILD (release, no tests).
# A previous release without WHEEL_VECTOR_KERNELS gets the same condition on its kernels first, in
# its temporary worktree, so that both take the table paths alike.
build_path() { # path source build
  local path=$1 source=$2 build=$3
  if [ "$path" = tables ] && ! grep -q WHEEL_VECTOR_KERNELS "$source/CMakeLists.txt"; then
    sed -i 's/^   AND NOT WHEEL_PORTABLE_POSIX)$/   AND NOT WHEEL_PORTABLE_POSIX AND WHEEL_VECTOR_KERNELS)/' "$source/CMakeLists.txt"
    grep -q 'AND WHEEL_VECTOR_KERNELS)' "$source/CMakeLists.txt" ||
      { echo "$0: cannot turn the vector kernels of $source off" >&2; exit 1; }
  fi
  # shellcheck disable=SC2086 # the options are words
  (cd "$source" && cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DWHEEL_BUILD_TESTS=OFF \
    -DWHEEL_BUILD_BENCHMARKS=OFF ${path_options[$path]} >/dev/null)
  cmake --build "$build" --target wheelgen -j3 >/dev/null
}

# build_all_paths builds this tree's wheelgen and previous_commit's, in a temporary worktree that
# is removed on exit, for every path: wheelgen_of[PATH] and old_wheelgen_of[PATH]; scratch is a
# temporary folder.
build_all_paths() {
  scratch=$(mktemp -d)
  trap 'git worktree remove --force "$scratch/previous" >/dev/null 2>&1 || true; rm -rf "$scratch"' EXIT
  git worktree add --detach "$scratch/previous" "$previous_commit" >/dev/null 2>&1
  declare -gA wheelgen_of old_wheelgen_of
  local path
  for path in "${paths[@]}"; do
    build_path "$path" "$PWD" "$PWD/build/bench-$path"
    build_path "$path" "$scratch/previous" "$scratch/build-$path"
    wheelgen_of[$path]=build/bench-$path/generator/wheelgen
    old_wheelgen_of[$path]=$scratch/build-$path/generator/wheelgen
  done
}
