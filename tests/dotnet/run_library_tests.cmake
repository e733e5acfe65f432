# dotnet test of WheelLibraryTests, on the Wheelgen.Wheel of this build, with the tables of counts
# 1 to 8 written by this build's wheelgen (WHEELGEN) into a folder that the tests read.
include("${CMAKE_CURRENT_LIST_DIR}/dotnet_common.cmake")
require_inputs(PROJECT WHEELGEN)
set(library "${FEED}/Wheelgen.Wheel.${VERSION}.nupkg")
if(NOT EXISTS "${library}")
  message(FATAL_ERROR "${library} is missing: build the target nuget first")
endif()

file(MAKE_DIRECTORY "${WORK_DIR}/tables")
foreach(count RANGE 1 8)
  execute_process(COMMAND "${WHEELGEN}" ${count} OUTPUT_FILE "${WORK_DIR}/tables/count${count}.cs"
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "wheelgen ${count} failed (${status})")
  endif()
endforeach()
set(ENV{WHEELGEN_TABLES} "${WORK_DIR}/tables")

get_filename_component(project_dir "${PROJECT}" DIRECTORY)
run_dotnet("${project_dir}" output status test "${PROJECT}" ${dotnet_flags} -v minimal
  "-p:WheelgenTestOutput=${WORK_DIR}/out" "-p:WheelgenVersion=${VERSION}")
message("${output}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dotnet test of Wheelgen.Wheel failed (${status})")
endif()
