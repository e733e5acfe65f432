# Wheelgen.Tools in fresh projects: four builds of one project at once.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

# Four builds of one project at once, as an IDE and a command line may run them, five times over
# (a temporary file shared by the builds fails about one such round in two),
# each with another spelling of count 8 so that each finds the table out of date.
set(dir "${root}/shared")
write_project("${dir}" PLAIN PROPERTIES "<WheelgenCount>8</WheelgenCount>")
run_dotnet("${dir}" OUT STATUS restore -nologo -v quiet)
set(spellings 8 08 0x8 " 8 ")
foreach(round 1 2 3 4 5)
  set(commands "")
  set(index 0)
  foreach(spelling IN LISTS spellings)
    math(EXPR index "${index} + 1")
    list(APPEND commands COMMAND "${DOTNET}" build ${dotnet_flags} -v minimal --no-restore
      -t:WheelgenGenerate "-p:WheelgenCount=${spelling}" "-flp:logfile=${WORK_DIR}/build${index}.log")
  endforeach()
  execute_process(${commands} WORKING_DIRECTORY "${dir}" RESULTS_VARIABLE results OUTPUT_QUIET ERROR_QUIET)
  set(index 0)
  foreach(result IN LISTS results)
    math(EXPR index "${index} + 1")
    if(NOT result EQUAL 0)
      file(READ "${WORK_DIR}/build${index}.log" log)
      fail("round ${round}: concurrent build ${index} failed (${result}):\n${log}")
    endif()
  endforeach()
endforeach()
# The table is whole: wheelgen's own text behind the header, and no temporary file is left.
file(GLOB tool "${WORK_DIR}/nuget-packages/wheelgen.tools/${VERSION}/tools/*-x64/wheelgen")
execute_process(COMMAND "${tool}" 8 OUTPUT_VARIABLE direct RESULT_VARIABLE result)
expect_table("after the concurrent builds" "${dir}/${table_in_obj}" "${direct}")
file(GLOB left "${dir}/obj/Debug/net10.0/*.tmp")
if(left)
  fail("temporary files left: ${left}")
endif()

report_cases()
