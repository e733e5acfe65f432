# Wheelgen.Tools in fresh projects: the large-table warning under the terminal logger.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

# The warning on count 8's table of 1,658,880 (the product of p - 1 over its base primes) gaps,
# seen under the terminal logger on a terminal; the compiler itself is skipped to save its minute.
find_program(SCRIPT script)
if(NOT SCRIPT)
  message(FATAL_ERROR "script (util-linux) is needed for a pseudo-terminal")
endif()
foreach(count IN ITEMS 0x8 7)
  set(dir "${root}/note${count}")
  write_project("${dir}" LIBRARY PROPERTIES "<WheelgenCount>${count}</WheelgenCount>")
  run_dotnet("${dir}" OUT STATUS restore -nologo -v quiet)
  # Only a first build: with the compiler skipped nothing is ever up to date.
  foreach(build IN ITEMS first)
    execute_process(COMMAND "${SCRIPT}" -qec "${DOTNET} build -nologo -tl:on --no-restore -nodeReuse:false -p:SkipCompilerExecution=true -p:CopyBuildOutputToOutputDirectory=false" /dev/null
      WORKING_DIRECTORY "${dir}" OUTPUT_VARIABLE OUT ERROR_VARIABLE OUT RESULT_VARIABLE STATUS)
    # Drop the terminal controls between the words.
    string(ASCII 27 esc)
    string(ASCII 7 bell)
    string(REGEX REPLACE "${esc}\\[[0-9;?]*[A-Za-z=>]|${esc}\\][^${bell}${esc}]*(${bell}|${esc}\\\\)|${esc}[=>]" "" OUT "${OUT}")
    string(REGEX REPLACE "[\r\n]+" "\n" OUT "${OUT}")
    if(count STREQUAL "0x8" AND build STREQUAL "first")
      expect("count ${count}, ${build} build" "${dir}" SUCCEEDS MATCHES "warning WHEELGEN008: the table of wheelgen 0x8 holds 1,658,880 gaps: the C# compiler takes about 1.6 GB of memory and some 10 seconds")
    else()
      expect("count ${count}, ${build} build" "${dir}" SUCCEEDS NOT_MATCHES "WHEELGEN008")
    endif()
  endforeach()
endforeach()

report_cases()
