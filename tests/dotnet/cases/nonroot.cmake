# Wheelgen.Tools in fresh projects: a build as another user over a package cache that root restored.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
find_program(RUNUSER runuser)
if(NOT uid STREQUAL "0" OR NOT RUNUSER)
  message("non-root build skipped: it needs root and runuser to build as the user nobody")
  return()
endif()
# root restores into a cache of its own; nobody may read it but not write it. All that nobody
# reads lies in a fresh folder of /tmp, since the build tree's parents need not let it pass.
execute_process(COMMAND mktemp -d /tmp/wheelgen-nonroot.XXXXXX OUTPUT_VARIABLE base OUTPUT_STRIP_TRAILING_WHITESPACE)
file(CHMOD "${base}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(cache "${base}/root-cache")
set(dir "${root}/restored-by-root")
write_project("${dir}" PROPERTIES "<WheelgenCount>3</WheelgenCount>")
set(ENV{NUGET_PACKAGES} "${cache}")
run_dotnet("${dir}" OUT STATUS restore -nologo -v quiet)
if(NOT STATUS EQUAL 0)
  file(REMOVE_RECURSE "${base}")
  message(FATAL_ERROR "the restore as root failed:\n${OUT}")
endif()
set(home "${base}/home")
file(MAKE_DIRECTORY "${home}")
file(GLOB tool "${cache}/wheelgen.tools/${VERSION}/tools/*-x64/wheelgen")
# Builds the project in DIR as nobody over root's cache; OUT and STATUS are set in the caller.
macro(build_as_nobody dir)
  execute_process(COMMAND chown -R nobody "${dir}" "${home}")
  execute_process(COMMAND "${RUNUSER}" -u nobody -- env "HOME=${home}" "DOTNET_CLI_HOME=${home}" "NUGET_PACKAGES=${cache}"
      "${DOTNET}" build ${dotnet_flags} -v minimal -clp:ForceNoAlign
    WORKING_DIRECTORY "${dir}" OUTPUT_VARIABLE OUT ERROR_VARIABLE OUT RESULT_VARIABLE STATUS)
endmacro()

# First over the cache as the restore left it (the executable is root's alone: nobody gets a
# copy of its own), then after root made the executable everyone's (nobody runs it as it is).
foreach(round IN ITEMS restored everyones)
  if(round STREQUAL "everyones")
    execute_process(COMMAND chmod a+x "${tool}")
  endif()
  set(user_dir "${base}/nobody ${round}")
  write_project("${user_dir}" PROPERTIES "<WheelgenCount>3</WheelgenCount>")
  build_as_nobody("${user_dir}")
  expect("a build as nobody, executable ${round}" "${user_dir}" SUCCEEDS MATCHES "wheelgen 3 -> ")
  expect_prints("a build as nobody, executable ${round}" "${user_dir}" 8)
  set(copied NO)
  if(EXISTS "${user_dir}/obj/Debug/net10.0/wheelgen/wheelgen")
    set(copied YES)
  endif()
  if((round STREQUAL "restored" AND NOT copied) OR (round STREQUAL "everyones" AND copied))
    fail("a build as nobody, executable ${round}: a private copy of wheelgen made: ${copied}")
  endif()
endforeach()
# The executable root's alone (mode 700): nobody may not run it, nor read it for a copy.
execute_process(COMMAND chmod 700 "${tool}")
set(user_dir "${base}/nobody private")
write_project("${user_dir}" PROPERTIES "<WheelgenCount>3</WheelgenCount>")
build_as_nobody("${user_dir}")
execute_process(COMMAND chmod 755 "${tool}")
expect("a build as nobody, executable root's alone" "${user_dir}" FAILS
  MATCHES "error WHEELGEN009: the package's wheelgen is not executable and could not be made so [^\n]*: ${tool}"
  NOT_MATCHES "MSB4018|MSB4181|Exception")
# A read-only output folder of nobody's, which holds an old table.
set(user_dir "${base}/nobody read-only")
write_project("${user_dir}" PROPERTIES "<WheelgenCount>3</WheelgenCount><WheelgenOutputPath>${base}/locked/</WheelgenOutputPath>")
file(WRITE "${base}/locked/VelmoraTable.g.cs" "// a table of an earlier build\n")
execute_process(COMMAND touch -d "1 day ago" "${base}/locked/VelmoraTable.g.cs")
execute_process(COMMAND chown -R nobody "${base}/locked")
execute_process(COMMAND chmod 555 "${base}/locked")
build_as_nobody("${user_dir}")
expect("a build as nobody, a read-only output folder" "${user_dir}" FAILS
  MATCHES "error WHEELGEN010: cannot write the table in ${base}/locked [^\n]*read-only for this user or immutable"
  NOT_MATCHES "MSB4018|MSB4181|   at ")
execute_process(COMMAND find "${cache}" -user nobody OUTPUT_VARIABLE owned)
file(REMOVE_RECURSE "${base}")
if(owned)
  fail("nobody wrote into root's package cache: ${owned}")
endif()

report_cases()
