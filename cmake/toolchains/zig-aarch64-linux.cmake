# Build for arm64 Linux with zig, the compiler and C++ library of the macOS builds, against musl
# and fully static; with WHEEL_PORTABLE_POSIX (the zig-linux-arm64 preset) it builds the files
# that osx-arm64 builds but macOS's own memory file, and its programs run here under qemu-user:
#   cmake --preset zig-linux-arm64
# cmake/toolchains/zig.cmake says where zig comes from.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(WHEEL_ZIG_TARGET aarch64-linux-musl)
set(WHEEL_CROSS_GMP_HOST aarch64-unknown-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)

find_program(WHEEL_QEMU_AARCH64 qemu-aarch64)
if(WHEEL_QEMU_AARCH64)
  # Fully static: no loader or library of the build machine's is needed.
  set(CMAKE_CROSSCOMPILING_EMULATOR ${WHEEL_QEMU_AARCH64})
endif()
