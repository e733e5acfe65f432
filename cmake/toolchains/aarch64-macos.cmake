# Cross build for osx-arm64 (macOS 11 and later on Apple silicon) with zig, on Linux:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-macos.cmake ...
# The package preset builds it for Wheelgen.Tools, the macos-tests preset the test programs;
# cmake/toolchains/zig.cmake says where zig comes from. The programs it builds do not run here.
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR arm64)
set(WHEEL_ZIG_TARGET aarch64-macos)
set(WHEEL_CROSS_GMP_HOST aarch64-apple-darwin)
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
