# Checks the headers installed into PREFIX/INCLUDEDIR against the public surface: exactly the
# headers that wheel.hpp reaches are installed (no private header or test seam beside them,
# none missing), and each compiles on its own from the install, warning-free under
# STRICT_FLAGS with -Werror as a user's build sees them: through -I, not -isystem (pkg-config
# and add_subdirectory users get them so), the templates instantiated as well.
#   -D CXX=... -D CXX_FLAGS=... -D STRICT_FLAGS=... -D PREFIX=... -D INCLUDEDIR=...
#   -D GMP_INCLUDE_DIR=... -D OUT=...
include(${CMAKE_CURRENT_LIST_DIR}/../require_inputs.cmake)
require_inputs(CXX PREFIX INCLUDEDIR GMP_INCLUDE_DIR OUT STRICT_FLAGS)
set(include_root "${PREFIX}/${INCLUDEDIR}")
separate_arguments(flags UNIX_COMMAND "${CXX_FLAGS} ${STRICT_FLAGS} -Werror")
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
# The templates a user instantiates, with the machine integer types and the optimiser's own
# warnings (-O2) included.
file(WRITE "${OUT}/instantiates.cpp" [=[
#include <wheel/wheel.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

int main()
{
    const wheel::Seq<int> xs{1, 3, 4, 6, 7, 9, 10, 12, 13, 15, 16};
    const wheel::Slice<int> cycle = wheel::get_period(wheel::rzn(xs));
    const wheel::Seq<wheel::Slice<int>> slices = wheel::slice_period(2, xs);
    const wheel::Seq<std::size_t> positions = wheel::div_idx<std::size_t>(wheel::sieve_2_5(), wheel::Int(7));
    const wheel::PrecomputedWheel wheel_2_3(std::vector<wheel::Int>{2, 4}, wheel::Int(5));
    const long long number = wheel_2_3.find_num_by_idx(3LL);
    const unsigned index = wheel_2_3.find_idx_by_num(17U);
    const std::int8_t small = wheel_2_3.find_num_by_idx(std::int8_t{2});
    const wheel::Int far = wheel::find_num_by_idx(wheel::Int(9), std::vector<short>{2, 4}, wheel::Int(5));
    const auto fits = wheel::to_integer<unsigned short>(wheel::integer_len(cycle)) +
                      wheel::to_integer<long>(wheel::int_from(number) + far) + static_cast<long>(index) + small;
    return fits == 0 && slices[1].size() == 2 && positions[1] == 12 && xs.equal(0, 0, 3) && !xs.run(0, 2).empty()
               ? 1
               : 0;
}
]=])
compile("${OUT}/instantiates.cpp" "a program that instantiates the headers' templates" -O2 -c -o
        "${OUT}/instantiates.o")

string(REPLACE ";" " " listing "${installed}")
message(STATUS "installed public headers: ${listing}")
