# dotnet test of TaskTests: the MSBuild task's classes driven directly (quoting, cancel).
include("${CMAKE_CURRENT_LIST_DIR}/dotnet_common.cmake")
require_inputs(PROJECT)

get_filename_component(project_dir "${PROJECT}" DIRECTORY)
run_dotnet("${project_dir}" output status test "${PROJECT}" ${dotnet_flags} -v minimal "-p:WheelgenTestOutput=${WORK_DIR}/out")
message("${output}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dotnet test of the task failed (${status})")
endif()
