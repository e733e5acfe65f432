# Runs wheelgen.exe under wine beside the build machine's own wheelgen, built from the same
# sources, and requires the same bytes from both:
#   cmake -D WINE=wine -D EXE=wheelgen.exe -D NATIVE=wheelgen -D CHECK=tables|failures|count10 -P check_wheelgen_exe.cmake
# tables    counts 1 to 9: the same table text, status 0, nothing on standard error
# failures  no argument, an unreadable argument, 0, a count too large, a closed pipe, a full
#           disk: one line naming the program wheelgen, status 1, the same line as natively
# count10   count 10, whose period sum 6469693230 needs more than 32 bits (2.3 GB of text,
#           compared by hash; 1.1 GB of memory)
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../require_inputs.cmake)
require_inputs(WINE EXE NATIVE CHECK)
set(ENV{WINEDEBUG} -all) # wine's own notes would land on the standard error under test

set(failures 0)
macro(fail)
  message(SEND_ERROR ${ARGN})
  math(EXPR failures "${failures} + 1")
endmacro()

# Runs the program with `args`, its standard output hashed; sets <prefix>_hash, _status, _err.
function(run_hashed prefix program)
  execute_process(COMMAND ${program} ${ARGN} COMMAND sha256sum
                  OUTPUT_VARIABLE hash ERROR_VARIABLE err RESULTS_VARIABLE statuses)
  list(GET statuses 0 status)
  string(REGEX MATCH "^[0-9a-f]+" hash "${hash}")
  set(${prefix}_hash ${hash} PARENT_SCOPE)
  set(${prefix}_status ${status} PARENT_SCOPE)
  set(${prefix}_err "${err}" PARENT_SCOPE)
endfunction()

function(compare_tables count)
  run_hashed(wine "${WINE};${EXE}" ${count})
  run_hashed(native ${NATIVE} ${count})
  if(NOT wine_hash STREQUAL native_hash OR NOT wine_status EQUAL 0 OR NOT wine_err STREQUAL "")
    fail("count ${count}: table ${wine_hash} (native ${native_hash}), status ${wine_status}, error '${wine_err}'")
  endif()
  set(failures ${failures} PARENT_SCOPE)
endfunction()

# A run that fails: sets <prefix>_out, _err, _status. `how` is ARGS, PIPE (the reader closes
# its end after 4096 bytes) or FULL (standard output on /dev/full).
function(run_failing prefix program how)
  if(how STREQUAL "FULL")
    execute_process(COMMAND ${program} ${ARGN} OUTPUT_FILE /dev/full ERROR_VARIABLE err RESULT_VARIABLE status)
    set(out "")
  elseif(how STREQUAL "PIPE")
    execute_process(COMMAND ${program} ${ARGN} COMMAND head -c 4096
                    OUTPUT_QUIET ERROR_VARIABLE err RESULTS_VARIABLE statuses)
    list(GET statuses 0 status)
    set(out "")
  else()
    execute_process(COMMAND ${program} ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  endif()
  set(${prefix}_out "${out}" PARENT_SCOPE)
  set(${prefix}_err "${err}" PARENT_SCOPE)
  set(${prefix}_status "${status}" PARENT_SCOPE)
endfunction()

# `line` is the expected report as a regular expression; native and wine must match it and
# each other (digits aside where `digits_may_differ`: the memory each sees may differ).
function(compare_failure name how line digits_may_differ)
  run_failing(wine "${WINE};${EXE}" ${how} ${ARGN})
  run_failing(native ${NATIVE} ${how} ${ARGN})
  set(wine_line "${wine_err}")
  set(native_line "${native_err}")
  if(digits_may_differ)
    string(REGEX REPLACE "[0-9]+" "N" wine_line "${wine_line}")
    string(REGEX REPLACE "[0-9]+" "N" native_line "${native_line}")
  endif()
  if(NOT wine_err MATCHES "^${line}\n$" OR NOT native_err MATCHES "^${line}\n$" OR NOT wine_line STREQUAL native_line)
    fail("${name}: wine wrote '${wine_err}', natively '${native_err}'")
  endif()
  if(NOT wine_status EQUAL 1 OR NOT wine_out STREQUAL "")
    fail("${name}: status ${wine_status} (1 expected), standard output '${wine_out}'")
  endif()
  set(failures ${failures} PARENT_SCOPE)
endfunction()

if(CHECK STREQUAL "tables")
  foreach(count RANGE 1 9)
    compare_tables(${count})
  endforeach()
elseif(CHECK STREQUAL "count10")
  compare_tables(10)
elseif(CHECK STREQUAL "failures")
  compare_failure("no argument" ARGS "wheelgen: the argument list is empty; expected the count of base primes" OFF)
  compare_failure("unreadable" ARGS "wheelgen: the argument is not a readable number: \"x\"" OFF x)
  compare_failure("zero" ARGS "wheelgen: the count of base primes must be at least 1, not 0" OFF 0)
  compare_failure("too large" ARGS
    "wheelgen: the count of base primes 40 is too large: its gap cycle has more than [0-9]+ gaps, which need more memory than this machine has"
    ON 40)
  compare_failure("closed pipe" PIPE "wheelgen: cannot write the output: Broken pipe" OFF 9)
  compare_failure("full disk" FULL "wheelgen: cannot write the output: No space left on device" OFF 7)
else()
  message(FATAL_ERROR "unknown CHECK ${CHECK}")
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} of the checks failed")
endif()
