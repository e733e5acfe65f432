# A plain configure of this tree builds optimised; a build type that is asked for, a multi-config
# generator and a parent project keep their own. Configures the library alone (it is quicker and
# decides the same) in fresh folders under OUT and reads each cache's CMAKE_BUILD_TYPE.
#   cmake -D REPO=<this repository> -D OUT=<folder> -D CXX=<compiler> -P plain_build_type.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../require_inputs.cmake)
require_inputs(REPO OUT CXX)

# Each case: its name, the build type the cache must hold ("" for none), the configure's own options.
set(cases
  "plain|Release|"
  "debug_asked|Debug|-DCMAKE_BUILD_TYPE=Debug"
  "minsize_asked|MinSizeRel|-DCMAKE_BUILD_TYPE=MinSizeRel")
find_program(NINJA ninja)
if(NINJA)
  list(APPEND cases "multi_config||-GNinja Multi-Config")
else()
  message(STATUS "ninja not found: the multi-config case is left out")
endif()

set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 expected)
  list(GET fields 2 option)
  set(options -DWHEEL_BUILD_GENERATOR=OFF -DCMAKE_CXX_COMPILER=${CXX})
  if(option)
    list(APPEND options "${option}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --fresh -S ${REPO} -B ${OUT}/${name} ${options}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name}: the configure failed:\n${output}")
  endif()
  load_cache(${OUT}/${name} READ_WITH_PREFIX cached_ CMAKE_BUILD_TYPE)
  if(NOT "${cached_CMAKE_BUILD_TYPE}" STREQUAL "${expected}")
    string(APPEND failures "${name}: CMAKE_BUILD_TYPE is \"${cached_CMAKE_BUILD_TYPE}\", not \"${expected}\"\n")
  endif()
  unset(cached_CMAKE_BUILD_TYPE)
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "every configure has the build type it should")
