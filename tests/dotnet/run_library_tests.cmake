# dotnet test of WheelLibraryTests, on both assemblies of this build's Wheelgen.Wheel, with the
# tables of counts 1 to 8 written by this build's wheelgen (WHEELGEN) into a folder that the tests
# read.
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

# On the net8.0 assembly, which a net10.0 project takes, and on the netstandard2.0 one, which
# .NET Framework and older runtimes take.
get_filename_component(project_dir "${PROJECT}" DIRECTORY)
foreach(target IN ITEMS net8.0 netstandard2.0)
  set(choice "")
  if(target STREQUAL "netstandard2.0")
    set(choice "-p:WheelgenLibraryTarget=${target}")
  endif()
  run_dotnet("${project_dir}" output status test "${PROJECT}" ${dotnet_flags} -v minimal
    "-p:WheelgenTestOutput=${WORK_DIR}/out-${target}" "-p:WheelgenVersion=${VERSION}" ${choice})
  message("${output}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dotnet test of Wheelgen.Wheel's ${target} assembly failed (${status})")
  endif()
  # The test binary must have run on the assembly it was meant for.
  file(GLOB_RECURSE copied "${WORK_DIR}/out-${target}/WheelLibraryTests/bin/*/Wheelgen.Wheel.dll")
  file(GLOB_RECURSE packed "${WORK_DIR}/nuget-packages/wheelgen.wheel/${VERSION}/lib/${target}/Wheelgen.Wheel.dll")
  file(SHA256 "${copied}" copied_hash)
  file(SHA256 "${packed}" packed_hash)
  if(NOT copied_hash STREQUAL packed_hash)
    message(FATAL_ERROR "the tests of ${target} ran on another Wheelgen.Wheel.dll than the package's ${target} one")
  endif()
endforeach()
