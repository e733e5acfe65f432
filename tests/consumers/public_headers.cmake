# Checks the headers installed into PREFIX/INCLUDEDIR against the public surface: exactly the
# headers that wheel.hpp reaches are installed (no private header or test seam beside them,
# none missing), and each compiles on its own from the install.
#   -D CXX=... -D CXX_FLAGS=... -D PREFIX=... -D INCLUDEDIR=... -D GMP_INCLUDE_DIR=... -D OUT=...
include(${CMAKE_CURRENT_LIST_DIR}/../require_inputs.cmake)
require_inputs(CXX PREFIX INCLUDEDIR GMP_INCLUDE_DIR OUT)
set(include_root "${PREFIX}/${INCLUDEDIR}")
separate_arguments(flags UNIX_COMMAND "${CXX_FLAGS}")
file(MAKE_DIRECTORY "${OUT}")

function(compile source what)
  execute_process(COMMAND "${CXX}" -std=c++20 ${flags} -I "${include_root}" -I "${GMP_INCLUDE_DIR}" ${ARGN} "${source}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} does not compile from the install:\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE installed RELATIVE "${include_root}" "${include_root}/wheel/*")
list(SORT installed)

# The headers the compiler opens for a program that includes wheel.hpp, as the dependency
# list names them (one or more per line, lines continued with a backslash).
file(WRITE "${OUT}/includes_wheel.cpp" "#include <wheel/wheel.hpp>\n")
compile("${OUT}/includes_wheel.cpp" "wheel/wheel.hpp" -M)
string(REPLACE "\\\n" " " dependencies "${out}")
string(REGEX REPLACE "[ \n]+" ";" dependencies "${dependencies}")
set(reached "")
string(LENGTH "${include_root}/" root_length)
foreach(path IN LISTS dependencies)
  string(FIND "${path}" "${include_root}/wheel/" at)
  if(at EQUAL 0)
    string(SUBSTRING "${path}" ${root_length} -1 header)
    list(APPEND reached "${header}")
  endif()
endforeach()
list(REMOVE_DUPLICATES reached)
list(SORT reached)

if(NOT installed STREQUAL reached)
  set(extra ${installed})
  list(REMOVE_ITEM extra ${reached})
  set(missing ${reached})
  list(REMOVE_ITEM missing ${installed})
  message(FATAL_ERROR "installed headers differ from those wheel.hpp includes:\n"
                      "  installed but not included: ${extra}\n  included but not installed: ${missing}")
endif()

foreach(header IN LISTS installed)
  string(MAKE_C_IDENTIFIER "${header}" name)
  file(WRITE "${OUT}/${name}.cpp" "#include <${header}>\n")
  compile("${OUT}/${name}.cpp" "${header} on its own" -fsyntax-only)
endforeach()
string(REPLACE ";" " " listing "${installed}")
message(STATUS "installed public headers: ${listing}")
