# The console program of WheelConsole/: built in Release from this build's two packages, run, and
# each of its answers compared with a value known without the wheel.
include("${CMAKE_CURRENT_LIST_DIR}/dotnet_common.cmake")
require_inputs(PROJECT)

set(library "${FEED}/Wheelgen.Wheel.${VERSION}.nupkg")
if(NOT EXISTS "${library}")
  message(FATAL_ERROR "${library} is missing: build the target nuget first")
endif()
get_filename_component(project_dir "${PROJECT}" DIRECTORY)
file(REMOVE_RECURSE "${WORK_DIR}/out")
run_dotnet("${project_dir}" output status build "${PROJECT}" ${dotnet_flags} -v minimal -c Release
  "-p:WheelgenTestOutput=${WORK_DIR}/out" "-p:WheelgenVersion=${VERSION}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the console program did not build (${status}):\n${output}")
endif()
execute_process(COMMAND "${DOTNET}" "${WORK_DIR}/out/WheelConsole/bin/Release/net10.0/WheelConsole.dll"
  OUTPUT_VARIABLE printed ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the console program failed (${status}):\n${printed}${errors}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${printed}")
set(answers "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^(.*) = (.*)$" "\\1" what "${line}")
  string(REGEX REPLACE "^(.*) = (.*)$" "\\2" answer "${line}")
  string(MAKE_C_IDENTIFIER "${what}" key)
  set("answer_${key}" "${answer}")
endforeach()

set(failures "")
# The answer the program printed for WHAT.
function(answer_of what out)
  string(MAKE_C_IDENTIFIER "${what}" key)
  set(${out} "${answer_${key}}" PARENT_SCOPE)
endfunction()

function(expect_answer what expected why)
  answer_of("${what}" answer)
  if(NOT "${answer}" STREQUAL "${expected}")
    set(failures "${failures}\n  ${what} is \"${answer}\", not ${expected} (${why})" PARENT_SCOPE)
  endif()
endfunction()

# The wheel of 2 to 17: one turn has the product of p - 1 candidates.
math(EXPR cycle "1 * 2 * 4 * 6 * 10 * 12 * 16")
expect_answer("Period.Length" "${cycle}" "the product of p - 1 over 2 to 17")
expect_answer("NumberAt(-1)" 1 "2 to 18 each have a prime factor of at most 17, so 1 is the candidate below 19")
# 510510 = 2 * 3 * 5 * 7 * 11 * 13 * 17: [1, 510510] holds 92160 candidates, 1 and 19 to 510509;
# 19 has index 0, so 510509, the greatest candidate not above 510510, has index 92158.
math(EXPR last_index "${cycle} - 2")
expect_answer("IndexOf(510510)" "${last_index}" "510509 is the last candidate of the first turn")
expect_answer("IsCandidate(17)" False "17 is a base prime")
expect_answer("CountPrimes(1000000000)" 50847534 "pi(10^9), the published value")
answer_of("Primes(10^12, 10^12 + 1000)" sieved)
answer_of("by trial division" divided)
string(REGEX MATCH "^[0-9]+" first "${sieved}")
expect_answer("Primes(10^12, 10^12 + 1000)" "${divided}" "the primes that trial division finds")
if(NOT first STREQUAL "1000000000039")
  set(failures "${failures}\n  the first prime above 10^12 is \"${first}\", not 1000000000039 (the published next prime)")
endif()

if(failures)
  message(FATAL_ERROR "the console program's answers are wrong:${failures}\nit printed:\n${printed}")
endif()
message("${printed}the console program's answers are right")
