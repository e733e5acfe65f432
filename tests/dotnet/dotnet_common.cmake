# Shared by the .NET test scripts: the check for the package, and one dotnet call. CTest runs them
# only where the .NET SDK was found (tests/dotnet/CMakeLists.txt).
include(${CMAKE_CURRENT_LIST_DIR}/../require_inputs.cmake)
require_inputs(DOTNET FEED VERSION WORK_DIR)
if(NOT EXISTS "${DOTNET}")
  message(FATAL_ERROR "DOTNET names no .NET SDK: ${DOTNET}")
endif()
set(package "${FEED}/Wheelgen.Tools.${VERSION}.nupkg")
if(NOT EXISTS "${package}")
  message(FATAL_ERROR "${package} is missing: build the target nuget first")
endif()

# A package folder of this build's own, so that the user's NuGet cache is neither read nor filled.
# NuGet never unpacks a version it already holds again, so this build's package is dropped from it
# first: the tests must see the packages just packed.
set(ENV{NUGET_PACKAGES} "${WORK_DIR}/nuget-packages")
file(REMOVE_RECURSE "${WORK_DIR}/nuget-packages/wheelgen.tools" "${WORK_DIR}/nuget-packages/wheelgen.wheel")
set(ENV{WHEELGEN_NUGET_FEED} "${FEED}")
# No compiler server or build node outlives the test.
set(dotnet_flags -nologo -tl:off -nodeReuse:false -p:UseSharedCompilation=false)

# Runs dotnet with ARGN in the directory DIR; the output goes to the variable named by OUT and the
# exit status to the one named by STATUS.
function(run_dotnet dir out status)
  execute_process(COMMAND "${DOTNET}" ${ARGN} WORKING_DIRECTORY "${dir}"
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
  set(${out} "${output}" PARENT_SCOPE)
  set(${status} "${result}" PARENT_SCOPE)
endfunction()
