# dotnet test of WheelTests, from the Wheelgen.Tools of this build, on two build nodes.
include("${CMAKE_CURRENT_LIST_DIR}/dotnet_common.cmake")
if(NOT EXISTS "${DOTNET}")
  return()
endif()

get_filename_component(project_dir "${PROJECT}" DIRECTORY)
run_dotnet("${project_dir}" output status test "${PROJECT}" ${dotnet_flags} -maxcpucount:2 -v minimal
  "-p:WheelgenTestOutput=${WORK_DIR}/out" "-p:WheelgenVersion=${VERSION}")
message("${output}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dotnet test failed (${status})")
endif()
