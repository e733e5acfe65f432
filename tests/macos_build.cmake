# The one test of a macOS build made here, whose programs cannot run on this machine: every test
# program and example it built is a Mach-O arm64 executable that macOS 11 starts (check_macho:
# header, platform, libraries, ad-hoc signature), and the consumer tests' programs compile and
# link against this build as a user's build without CMake compiles them (doc/library.md), to
# Mach-O programs that macOS starts too.
#   cmake -D PROGRAMS=a|b|... -D CONSUMERS=x.cpp|... -D CXX=... -D CXX_FLAGS=... -D REPO=...
#         -D BUILD=... -D LIBRARY=libwheel.a -D GMP_LIBRARIES=libgmpxx.a|libgmp.a
#         -D GMP_INCLUDE_DIR=... -D CPU=ARM64 -D OUT=... -P macos_build.cmake
include(${CMAKE_CURRENT_LIST_DIR}/require_inputs.cmake)
require_inputs(PROGRAMS CONSUMERS CXX CXX_FLAGS REPO BUILD LIBRARY GMP_LIBRARIES GMP_INCLUDE_DIR CPU OUT)
include(${CMAKE_CURRENT_LIST_DIR}/dotnet/check_macho.cmake)
string(REPLACE "|" ";" programs "${PROGRAMS}")
string(REPLACE "|" ";" consumers "${CONSUMERS}")
string(REPLACE "|" ";" gmp_libraries "${GMP_LIBRARIES}")
separate_arguments(flags UNIX_COMMAND "${CXX_FLAGS}")
file(MAKE_DIRECTORY "${OUT}")

set(failures "")
foreach(source IN LISTS consumers)
  cmake_path(GET source STEM name)
  set(program "${OUT}/${name}")
  execute_process(COMMAND "${CXX}" -std=c++20 ${flags} -I "${REPO}" -I "${BUILD}/include" -I "${GMP_INCLUDE_DIR}"
                          "${source}" "${LIBRARY}" ${gmp_libraries} -o "${program}"
                  RESULT_VARIABLE result ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    string(APPEND failures "\n  ${source} does not build against this build:\n${err}")
  else()
    list(APPEND programs "${program}")
  endif()
endforeach()

list(LENGTH programs count)
foreach(program IN LISTS programs)
  check_macho("${program}" ${CPU} ON 0 failures)
endforeach()
if(failures)
  message(FATAL_ERROR "of ${count} programs:${failures}")
endif()
message("${count} programs, the consumers among them, are Mach-O ${CPU} executables that macOS starts")
