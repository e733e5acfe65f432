# Writes the wheel table of COUNT base primes with WHEELGEN, compiles it together with CONSUMER and
# the shared HALF by MCS, runs the program with MONO for each of LIMITS (limit=pi(limit) pairs) and
# compares the prime count it prints with pi(limit).
include(${CMAKE_CURRENT_LIST_DIR}/../require_inputs.cmake)
require_inputs(WHEELGEN MCS MONO COUNT CONSUMER HALF LIMITS WORK_DIR)

foreach(tool IN ITEMS MCS MONO)
  if(NOT EXISTS "${${tool}}")
    string(TOLOWER "${tool}" name)
    message("C# toolchain missing: ${name} not found (\"${${tool}}\"); install mono-mcs to run this test")
    return()
  endif()
endforeach()

set(table "${WORK_DIR}/velmora_table.cs")
set(program "${WORK_DIR}/prime_count.exe")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(REMOVE "${table}" "${program}")

execute_process(COMMAND "${WHEELGEN}" "${COUNT}"
  OUTPUT_FILE "${table}" ERROR_VARIABLE error RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "wheelgen ${COUNT} failed (${status}): ${error}")
endif()

# Warnings are errors: the generated text is meant to compile cleanly into someone else's program.
execute_process(COMMAND "${MCS}" -warn:4 -warnaserror+ "-out:${program}" "${table}" "${HALF}" "${CONSUMER}"
  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "mcs rejected the table of count ${COUNT} (${status}):\n${output}")
endif()

set(failures "")
string(REPLACE "," ";" LIMITS "${LIMITS}")
foreach(case IN LISTS LIMITS)
  string(REPLACE "=" ";" case "${case}")
  list(GET case 0 limit)
  list(GET case 1 expected)
  execute_process(COMMAND "${MONO}" "${program}" "${limit}"
    OUTPUT_VARIABLE printed ERROR_VARIABLE error RESULT_VARIABLE status
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0 OR NOT printed STREQUAL expected)
    string(APPEND failures "\n  count ${COUNT}, limit ${limit}: expected ${expected}, got \"${printed}\", status ${status} ${error}")
  else()
    message("count ${COUNT}, limit ${limit}: ${printed} primes")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "wrong prime counts from the table:${failures}")
endif()
