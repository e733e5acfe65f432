#!/usr/bin/env bash
# Builds a static GMP with its C++ interface for a cross target from Debian's gmp source package
# and installs it under PREFIX (include/, lib/). Done once: a later call with the same PREFIX finds
# the finished libraries and returns at once.
#
#   scripts/build-gmp.sh HOST PREFIX [CONFIGURE_ARGUMENT...]
#
# HOST is GMP's configure triple (x86_64-w64-mingw32, aarch64-apple-darwin, ...); the arguments
# after PREFIX go to configure as they are: CC=... and CXX=... where the compilers are not
# HOST-gcc and HOST-g++, AR=..., RANLIB=..., NM=... likewise, --disable-assembly for the C code
# alone (cmake/CrossGmp.cmake passes what the toolchain file sets). Needs deb-src entries for the
# configured Debian sources, dpkg-dev, autoconf, automake, libtool and m4
# (scripts/install-deps.sh cross).
set -euo pipefail

[ $# -ge 2 ] || { echo "usage: $0 HOST PREFIX [CONFIGURE_ARGUMENT...]" >&2; exit 2; }
host=$1
prefix=$(realpath -m "$2")
shift 2
stamp="$prefix/.complete"

if [ -f "$stamp" ] && [ -f "$prefix/lib/libgmpxx.a" ] && [ -f "$prefix/lib/libgmp.a" ]; then
    exit 0
fi

for tool in dpkg-source autoreconf make m4; do
    command -v "$tool" >/dev/null || {
        echo "$0: $tool is missing; scripts/install-deps.sh cross installs it" >&2
        exit 1
    }
done

work="$prefix/src"
rm -rf "$work"
mkdir -p "$work"
cd "$work"
# apt-get source unpacks the upstream tarball and applies Debian's patches.
if ! apt-get source -qq gmp >apt-source.log 2>&1; then
    cat apt-source.log >&2
    echo "$0: apt-get source gmp failed; it needs deb-src entries (scripts/install-deps.sh cross adds them)" >&2
    exit 1
fi
source_dir=$(find . -mindepth 1 -maxdepth 1 -type d -name 'gmp-*' | head -n 1)
[ -n "$source_dir" ] || { echo "$0: apt-get source gmp unpacked no gmp-* folder" >&2; exit 1; }
cd "$source_dir"

# The dfsg tarball ships without the generated build files; Debian's own build regenerates them.
autoreconf -fi >autoreconf.log 2>&1 || { cat autoreconf.log >&2; exit 1; }

jobs=${GMP_JOBS:-4}
mkdir -p build
cd build
# The host triple picks the generic code of its CPU family: the build machine's CPU says nothing
# about the machine that runs it.
../configure --host="$host" --prefix="$prefix" --enable-cxx --disable-shared --enable-static \
    CC="$host-gcc" CXX="$host-g++" CFLAGS="-O2" CXXFLAGS="-O2" "$@" >configure.log 2>&1 ||
    { tail -n 40 configure.log >&2; exit 1; }
make -j"$jobs" >make.log 2>&1 || { tail -n 40 make.log >&2; exit 1; }
make install >install.log 2>&1 || { tail -n 40 install.log >&2; exit 1; }

# The sources are no longer needed; the logs stay for a look at how it was configured.
cd "$work"
mkdir -p "$prefix/log"
cp "$source_dir"/autoreconf.log "$source_dir"/build/*.log "$prefix/log/"
rm -rf "$work"
touch "$stamp"
