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

# A full build with count 5 while another build of the same project generates count 6 or 7 with a
# wheelgen that takes three seconds, timed so that its generation spans the first build's
# compile: the first build finds its table up to date (a build just before made it), waits two
# seconds before its compile, and compiles the table that lies there then: never one that is
# missing or half written (CS2001, CS1513), always a whole one of either count.
set(dir "${root}/counts")
write_project("${dir}" PROPERTIES "<WheelgenCount>5</WheelgenCount>")
file(WRITE "${dir}/Directory.Build.targets" "<Project>
  <Target Name=\"PauseBeforeCompile\" BeforeTargets=\"CoreCompile\" Condition=\"'$(PauseBeforeCompile)' == 'true'\">
    <Exec Command=\"sleep 2\" />
  </Target>
</Project>
")
run_dotnet("${dir}" OUT STATUS restore -nologo -v quiet)
set(slow "${root}/slow-wheelgen")
file(WRITE "${slow}" "#!/bin/sh\nsleep 3\nexec '${tool}' \"$@\"\n")
file(CHMOD "${slow}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
foreach(other 6 7 6)
  run_dotnet("${dir}" OUT STATUS build ${dotnet_flags} -v quiet --no-restore)
  file(TOUCH "${dir}/Program.cs")
  execute_process(
    COMMAND "${DOTNET}" build ${dotnet_flags} -v quiet --no-restore -p:PauseBeforeCompile=true "-flp:logfile=${WORK_DIR}/compile.log"
    COMMAND sh -c "sleep 0.8; exec \"$0\" msbuild \"$@\"" "${DOTNET}" ${dotnet_flags} -v quiet -t:WheelgenGenerate
      "-p:WheelgenCount=${other}" "-p:WheelgenPath=${slow}" "-flp:logfile=${WORK_DIR}/generate.log"
    WORKING_DIRECTORY "${dir}" RESULTS_VARIABLE results OUTPUT_QUIET ERROR_QUIET)
  set(index 0)
  foreach(log IN ITEMS compile generate)
    list(GET results ${index} result)
    math(EXPR index "${index} + 1")
    if(NOT result EQUAL 0)
      file(READ "${WORK_DIR}/${log}.log" text)
      fail("counts 5 and ${other} at once: the ${log} build failed (${result}):\n${text}")
    endif()
  endforeach()
  execute_process(COMMAND "${DOTNET}" "${dir}/bin/Debug/net10.0/App.dll" OUTPUT_VARIABLE printed RESULT_VARIABLE result)
  string(STRIP "${printed}" printed)
  # The cycle lengths of counts 5, 6 and 7: the products of p - 1 over 2, 3, 5, 7, 11, 13, 17.
  if(NOT result EQUAL 0 OR NOT printed MATCHES "^(480|5760|92160)$")
    fail("counts 5 and ${other} at once: the program printed \"${printed}\" (status ${result}), no whole table's cycle")
  endif()
endforeach()

report_cases()
