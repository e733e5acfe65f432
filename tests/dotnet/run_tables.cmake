# dotnet test of WheelTests, from the Wheelgen.Tools of this build, on two build nodes.
include("${CMAKE_CURRENT_LIST_DIR}/dotnet_common.cmake")
if(NOT EXISTS "${DOTNET}")
  return()
endif()

get_filename_component(project_dir "${PROJECT}" DIRECTORY)
# From a clean output, so that a rerun sees the tables generated and announced as the first run did.
file(REMOVE_RECURSE "${WORK_DIR}/out")
set(build_flags ${dotnet_flags} -maxcpucount:2 -v minimal
  "-p:WheelgenTestOutput=${WORK_DIR}/out" "-p:WheelgenVersion=${VERSION}")
run_dotnet("${project_dir}" output status test "${PROJECT}" ${build_flags})
message("${output}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dotnet test failed (${status})")
endif()

# The one slow table, count 8, is announced once while it is built; the others are not.
string(REGEX MATCHALL "Wheelgen: the table of [0-9]+ base primes" notes "${output}")
if(NOT notes STREQUAL "Wheelgen: the table of 8 base primes")
  message(FATAL_ERROR "expected one note on the table of 8 base primes, got: ${notes}")
endif()

# Built again unchanged, no table is generated or compiled, and the build keeps quiet about them.
run_dotnet("${project_dir}" output status build "${PROJECT}" ${build_flags})
if(NOT status EQUAL 0 OR output MATCHES "wheelgen [0-9]+ -> |Wheelgen: the table")
  message(FATAL_ERROR "the unchanged build failed (${status}) or generated or announced a table again:\n${output}")
endif()
