# Cross build for linux-arm64 on Debian with crossbuild-essential-arm64 and the multiarch
# libgmp-dev:arm64:
#   cmake --preset arm64    (or -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake)
# The programs it builds run on this machine under qemu-user, which ctest and the tests use
# through CMAKE_CROSSCOMPILING_EMULATOR.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(WHEEL_CROSS_HOST aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${WHEEL_CROSS_HOST}-gcc)
set(CMAKE_CXX_COMPILER ${WHEEL_CROSS_HOST}-g++)

# The cross compiler's own sysroot, then the multiarch folders where libgmp-dev:arm64 installs.
set(CMAKE_FIND_ROOT_PATH /usr/${WHEEL_CROSS_HOST})
set(CMAKE_LIBRARY_PATH /usr/lib/${WHEEL_CROSS_HOST})
set(CMAKE_INCLUDE_PATH /usr/include/${WHEEL_CROSS_HOST} /usr/include)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config would answer for the build machine.
set(PKG_CONFIG_EXECUTABLE "" CACHE FILEPATH "no pkg-config in a cross build")

find_program(WHEEL_QEMU_AARCH64 qemu-aarch64)
if(WHEEL_QEMU_AARCH64)
  # A program that is not fully static loads the multiarch libc6:arm64 (/lib/aarch64-linux-gnu,
  # which libgmp-dev:arm64 brings). Not the cross compiler's own copy in /usr/aarch64-linux-gnu
  # (-L there): with that glibc a forked child spins forever under qemu-user 7.2.
  set(CMAKE_CROSSCOMPILING_EMULATOR ${WHEEL_QEMU_AARCH64} -L /)
endif()
