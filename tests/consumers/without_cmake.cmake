# Builds SOURCE with the command line of doc/library.md for a build without CMake,
#   g++ -std=c++20 -I<repo> -I<build>/include prog.cpp <build>/wheel/libwheel.a -lgmpxx -lgmp
# (this build's compiler, flags and library file in place of g++ and libwheel.a), then runs it.
separate_arguments(flags UNIX_COMMAND "${CXX_FLAGS}")
execute_process(COMMAND "${CXX}" -std=c++20 ${flags} -I "${REPO}" -I "${BUILD}/include" "${SOURCE}" "${LIBRARY}"
                        -lgmpxx -lgmp -o "${OUTPUT}"
                RESULT_VARIABLE result ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the build without CMake failed:\n${err}")
endif()
# A shared libwheel is found beside itself, as a user of the build tree would point to it.
get_filename_component(library_dir "${LIBRARY}" DIRECTORY)
set(ENV{LD_LIBRARY_PATH} "${library_dir}")
execute_process(COMMAND "${OUTPUT}" "${VERSION}" RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the program built without CMake failed (${result})")
endif()
