# Runs wheelgen.exe under wine beside the build machine's own wheelgen, built from the same
# sources, and requires the same bytes from both:
#   cmake -D WINE=wine -D EXE=wheelgen.exe -D NATIVE=wheelgen -D CHECK=tables|failures|count10
#         -D START_AS=start_as.exe -P check_wheelgen_exe.cmake
# tables    counts 1 to 9: the same table text, status 0, nothing on standard error
# failures  no argument, an unreadable argument, 0, a count too large, a closed pipe, a full
#           disk, digits beyond ASCII: one line, status 1, the same line as natively but for the
#           program name, which keeps the start name's extension (wheelgen.exe started by its
#           path); and the names it is started under by START_AS, with and without the extension
# count10   count 10, whose period sum 6469693230 needs more than 32 bits (2.3 GB of text,
#           compared by hash; 1.1 GB of memory)
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../require_inputs.cmake)
require_inputs(WINE EXE NATIVE CHECK START_AS)
set(ENV{WINEDEBUG} -all) # wine's own notes would land on the standard error under test
# Wine makes the UTF-16 command line from the Unix words by the locale; C.UTF-8 reads every word
# as the characters it holds.
set(ENV{LC_ALL} C.UTF-8)
# A wine server that outlives each run by 30 s, and wine's services started by a first run on no
# stream of ours: started by a run under test, they would hold its pipes open for seconds after it.
get_filename_component(wine_dir "${WINE}" DIRECTORY)
find_program(WINESERVER NAMES wineserver wineserver64 HINTS "${wine_dir}" /usr/lib/wine)
if(WINESERVER)
  execute_process(COMMAND "${WINESERVER}" -p30 INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null)
endif()
execute_process(COMMAND "${WINE}" "${EXE}" 1 INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null)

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

# `text` is the expected report after the program name and ": ", as a regular expression; wine
# (started by the path of wheelgen.exe) and native must match it and each other (digits aside
# where `digits_may_differ`: the memory each sees may differ).
function(compare_failure name how text digits_may_differ)
  run_failing(wine "${WINE};${EXE}" ${how} ${ARGN})
  run_failing(native ${NATIVE} ${how} ${ARGN})
  string(REGEX REPLACE "^wheelgen\\.exe: " "" wine_line "${wine_err}")
  string(REGEX REPLACE "^wheelgen: " "" native_line "${native_err}")
  if(digits_may_differ)
    string(REGEX REPLACE "[0-9]+" "N" wine_line "${wine_line}")
    string(REGEX REPLACE "[0-9]+" "N" native_line "${native_line}")
  endif()
  if(NOT wine_err MATCHES "^wheelgen\\.exe: ${text}\n$" OR NOT native_err MATCHES "^wheelgen: ${text}\n$" OR
     NOT wine_line STREQUAL native_line)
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
  compare_failure("no argument" ARGS "the argument list is empty; expected the count of base primes" OFF)
  compare_failure("unreadable" ARGS "the argument is not a readable number: \"x\"" OFF x)
  compare_failure("zero" ARGS "the count of base primes must be at least 1, not 0" OFF 0)
  compare_failure("too large" ARGS
    "the count of base primes 40 is too large: its gap cycle has more than [0-9]+ gaps, which need more memory than this machine has"
    ON 40)
  compare_failure("closed pipe" PIPE "cannot write the output: Broken pipe" OFF 9)
  compare_failure("full disk" FULL "cannot write the output: No space left on device" OFF 7)
  # Digits beyond ASCII, which Windows' best-fit conversion to the ANSI code page would make 7,
  # 16 and -7: no readable number, each byte of their UTF-8 shown as its escape, as natively.
  foreach(argument IN ITEMS "７" "⁷" "₇" "（７）" "０ｘ１０" "－７")
    compare_failure("${argument}" ARGS [[the argument is not a readable number: "(\\x[0-9a-f][0-9a-f])+"]] OFF
                    "${argument}")
  endforeach()
  # Started under a name of the caller's choice (start_as.exe), as a shell or a build names it:
  # the report names it as given, folder left out, extension and case kept.
  foreach(case IN ITEMS "wheelgen|wheelgen" "WheelGen.EXE|WheelGen.EXE" "wheelgen.exe|wheelgen.exe"
                        "C:\\tools\\WHEELGEN|WHEELGEN" "C:\\tools\\gen.exe|gen.exe")
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 start_name)
    list(GET case 1 name)
    # Files, not pipes: the first process that starts another one also starts wine's services,
    # which hold on to its standard streams for seconds after it ends.
    set(err_file "${CMAKE_CURRENT_BINARY_DIR}/wine-start-name.err")
    execute_process(COMMAND ${WINE} ${START_AS} ${EXE} ${start_name} x
                    INPUT_FILE /dev/null OUTPUT_FILE "${err_file}.out" ERROR_FILE "${err_file}" RESULT_VARIABLE status)
    file(READ "${err_file}" err)
    if(NOT err STREQUAL "${name}: the argument is not a readable number: \"x\"\n" OR NOT status EQUAL 1)
      fail("started as ${start_name}: status ${status}, '${err}' ('${name}: ...' expected)")
    endif()
  endforeach()
else()
  message(FATAL_ERROR "unknown CHECK ${CHECK}")
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} of the checks failed")
endif()
