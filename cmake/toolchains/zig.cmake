# The part that zig's cross builds share, included by their toolchain files after they set
# CMAKE_SYSTEM_NAME, CMAKE_SYSTEM_PROCESSOR, WHEEL_ZIG_TARGET (a wrapper's name in
# <zig>/wheelgen/: aarch64-macos, x86_64-linux-musl, ...) and WHEEL_CROSS_GMP_HOST.
#
# zig 0.11.0 comes from scripts/install-zig.sh (scripts/install-deps.sh cross runs it) into
# ${XDG_CACHE_HOME:-~/.cache}/wheelgen/zig-0.11.0; WHEEL_ZIG_DIR points elsewhere. Its clang
# compiles against the C headers it carries for each target and links zig's own libc++,
# libc++abi, libunwind and compiler-rt statically; for macOS its linker writes the Mach-O file
# and signs an arm64 one ad hoc, so no Apple SDK is needed. GMP is built with the same compiler,
# once per build folder (cmake/CrossGmp.cmake).
set(wheel_zig_default_dir "$ENV{HOME}/.cache/wheelgen/zig-0.11.0")
if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(wheel_zig_default_dir "$ENV{XDG_CACHE_HOME}/wheelgen/zig-0.11.0")
endif()
set(WHEEL_ZIG_DIR "${wheel_zig_default_dir}" CACHE PATH "zig 0.11.0 as scripts/install-zig.sh installs it")
if(NOT EXISTS "${WHEEL_ZIG_DIR}/.complete" OR NOT EXISTS "${WHEEL_ZIG_DIR}/wheelgen/${WHEEL_ZIG_TARGET}-c++")
  message(FATAL_ERROR "zig 0.11.0 is not in ${WHEEL_ZIG_DIR}: run scripts/install-deps.sh cross "
                      "(or scripts/install-zig.sh DIR and give -DWHEEL_ZIG_DIR=DIR)")
endif()

set(wheel_zig_tools "${WHEEL_ZIG_DIR}/wheelgen")
set(CMAKE_C_COMPILER "${wheel_zig_tools}/${WHEEL_ZIG_TARGET}-cc")
set(CMAKE_CXX_COMPILER "${wheel_zig_tools}/${WHEEL_ZIG_TARGET}-c++")
set(CMAKE_AR "${wheel_zig_tools}/zig-ar" CACHE FILEPATH "zig's ar")
set(CMAKE_RANLIB "${wheel_zig_tools}/zig-ranlib" CACHE FILEPATH "zig's ranlib")
# GMP's configure reads symbol tables with nm, and Debian's GNU nm cannot read Mach-O.
find_program(WHEEL_LLVM_NM NAMES llvm-nm llvm-nm-14 REQUIRED)
if(CMAKE_SYSTEM_NAME STREQUAL "Darwin")
  # CMake wants install_name_tool for every language a project enables on macOS (GoogleTest's C,
  # in the test builds); LLVM's edits Mach-O files as Apple's does.
  find_program(CMAKE_INSTALL_NAME_TOOL NAMES llvm-install-name-tool llvm-install-name-tool-14 REQUIRED)
endif()
set(WHEEL_CROSS_GMP_ARGS CC=${CMAKE_C_COMPILER} CXX=${CMAKE_CXX_COMPILER} AR=${CMAKE_AR}
  RANLIB=${CMAKE_RANLIB} NM=${WHEEL_LLVM_NM} --disable-assembly)

# Nothing of the build machine's: GMP comes from the build folder (CrossGmp), the rest with zig.
set(CMAKE_FIND_ROOT_PATH "")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(PKG_CONFIG_EXECUTABLE "" CACHE FILEPATH "no pkg-config in a cross build")
