# Cross build for win-x64 with mingw-w64 (posix threads, for std::thread) on Debian:
#   cmake --preset windows    (or -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/x86_64-w64-mingw32.cmake)
# GMP comes from cmake/CrossGmp.cmake, built once per build folder; tests run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(WHEEL_MINGW_HOST x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${WHEEL_MINGW_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${WHEEL_MINGW_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${WHEEL_MINGW_HOST}-windres)
set(WHEEL_CROSS_GMP_HOST ${WHEEL_MINGW_HOST})
set(WHEEL_CROSS_GMP_ARGS CC=${CMAKE_C_COMPILER} CXX=${CMAKE_CXX_COMPILER})

set(CMAKE_FIND_ROOT_PATH /usr/${WHEEL_MINGW_HOST})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every executable carries libstdc++, libgcc and winpthread inside: wheelgen.exe and the test
# programs then import only system DLLs and run from any folder.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# The tests run under wine, its own notes (WINEDEBUG) kept off the standard error they check.
# Wine makes a program's UTF-16 command line from the Unix words by the locale: C.UTF-8, so that
# every word, ASCII or not, reaches the program as the characters it holds.
find_program(WHEEL_WINE wine)
if(WHEEL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env WINEDEBUG=-all LC_ALL=C.UTF-8 ${WHEEL_WINE})
endif()
