# dotnet test of WheelTests, from the Wheelgen.Tools of this build, on two build nodes.
include("${CMAKE_CURRENT_LIST_DIR}/dotnet_common.cmake")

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

# The one slow table, count 8, is announced while it is built (the build's summary repeats the
# warning); the others are not.
string(REGEX MATCHALL "warning WHEELGEN008: the table of wheelgen [0-9]+ holds" notes "${output}")
list(REMOVE_DUPLICATES notes)
if(NOT notes STREQUAL "warning WHEELGEN008: the table of wheelgen 8 holds")
  message(FATAL_ERROR "expected the note on the table of 8 base primes alone, got: ${notes}")
endif()

# Built again unchanged, no table is generated or compiled, and the build keeps quiet about them.
run_dotnet("${project_dir}" output status build "${PROJECT}" ${build_flags})
if(NOT status EQUAL 0 OR output MATCHES "wheelgen [0-9]+ -> |WHEELGEN008")
  message(FATAL_ERROR "the unchanged build failed (${status}) or generated or announced a table again:\n${output}")
endif()
