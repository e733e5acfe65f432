# Build for x86-64 Linux with zig, the compiler and C++ library of the macOS builds, against musl
# and fully static; with WHEEL_PORTABLE_POSIX (the zig-linux preset) it builds the very files that
# osx-x64 builds, so that the suite runs them here:
#   cmake --preset zig-linux
# cmake/toolchains/zig.cmake says where zig comes from.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(WHEEL_ZIG_TARGET x86_64-linux-musl)
set(WHEEL_CROSS_GMP_HOST x86_64-pc-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
