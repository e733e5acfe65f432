# Cross build for osx-x64 (macOS 11 and later on Intel Macs) with zig, on Linux:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/x86_64-macos.cmake ...
# The package preset builds it for Wheelgen.Tools; cmake/toolchains/zig.cmake says where zig
# comes from. The programs it builds do not run here.
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(WHEEL_ZIG_TARGET x86_64-macos)
set(WHEEL_CROSS_GMP_HOST x86_64-apple-darwin)
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
