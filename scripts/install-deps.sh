#!/usr/bin/env bash
# Installs the Debian packages that wheelgen needs, and only those that are missing.
#
#   scripts/install-deps.sh generator   building and running the generator
#   scripts/install-deps.sh test        the above, and the tests, benchmarks, packaging and C# checks
#   scripts/install-deps.sh ci          the above, and what only .ci/run uses (fuzzer, fresh machine)
#
# As root it runs apt-get itself; as another user it goes through sudo when there is one;
# otherwise it prints the one apt-get line to run and exits 1. With everything present it makes
# no apt call at all.
set -euo pipefail

generator_packages=(cmake make g++ libgmp-dev)
# GoogleTest and Google Benchmark; Mono for the C# consumer; pkg-config, man and groff, dpkg-dev
# and file (dpkg-shlibdeps reads the binaries' types) for the install and packaging tests;
# hyperfine, time and jq for bench/run_benchmarks.sh.
test_packages=(libgtest-dev libbenchmark-dev mono-mcs mono-runtime pkgconf man-db groff dpkg-dev file
               hyperfine time jq)
# libFuzzer comes with clang's runtime; clang-format and clang-tidy check the C++ sources;
# mmdebstrap builds the fresh machine of CI's last stage.
ci_packages=(clang libclang-rt-14-dev clang-format clang-tidy mmdebstrap)

usage() {
    echo "usage: $0 generator|test|ci" >&2
    exit 2
}

[ $# -eq 1 ] || usage
case "$1" in
generator) wanted=("${generator_packages[@]}") ;;
test) wanted=("${generator_packages[@]}" "${test_packages[@]}") ;;
ci) wanted=("${generator_packages[@]}" "${test_packages[@]}" "${ci_packages[@]}") ;;
*) usage ;;
esac

if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
    echo "$0: this system has no apt; install the equivalents of these Debian packages" \
        "(README.md, Requirements): ${wanted[*]}" >&2
    exit 1
fi

# One dpkg-query for all of them; a package it does not know at all is missing too.
missing=()
declare -A installed=()
while read -r name status; do
    [ "$status" = ii ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${wanted[@]}" 2>/dev/null || true)
for package in "${wanted[@]}"; do
    [ -n "${installed[$package]:-}" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

install_line="apt-get install -y ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null; then
    as_root=(sudo)
else
    echo "$0: missing Debian packages; as root, run: apt-get update && $install_line" >&2
    exit 1
fi

echo "$0: installing ${missing[*]}" >&2
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
