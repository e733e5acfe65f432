# Build for x86-64 Linux with zig, the compiler and C++ library of the macOS builds (libc++
# linked in statically, Debian's glibc 2.36 loaded as usual); with WHEEL_PORTABLE_POSIX (the
# zig-linux preset) it builds the files that osx-x64 builds but macOS's own memory file, so that
# the suite runs them here:
#   cmake --workflow --preset zig-linux
# glibc rather than musl: the tests expect glibc's error texts (macOS's are the same for the
# errors they name; musl's differ) and its malloc's mappings. cmake/toolchains/zig.cmake says
# where zig comes from.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(WHEEL_ZIG_TARGET x86_64-linux-gnu)
set(WHEEL_CROSS_GMP_HOST x86_64-pc-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
