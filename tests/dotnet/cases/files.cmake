# Wheelgen.Tools in fresh projects: the table's files and folders. Folders that cannot take the
# table (below a file, immutable, on a file system mounted noexec) give coded errors that name
# them; the package's wheelgen unpacked without execute bits is made executable; a table folder
# inside the project compiles once, and clean removes the table wherever it is and the
# temporaries of killed builds.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
set(no_trace "MSB4018|MSB4181|   at |Exception")

# Folders that cannot hold the table.
set(dir "${root}/folders")
write_project("${dir}" PROPERTIES "<WheelgenCount>3</WheelgenCount>")
file(WRITE "${root}/a-file" "")
build("${dir}" "-p:WheelgenOutputPath=${root}/a-file/generated/")
expect("an output folder below a file" "${dir}" FAILS
  MATCHES "error WHEELGEN010: cannot create the table's folder in ${root}/a-file/generated: ${root}/a-file is a file, not a folder"
  NOT_MATCHES "${no_trace}")
file(MAKE_DIRECTORY "${root}/locked")
file(WRITE "${root}/locked/VelmoraTable.g.cs" "// a table of an earlier build\n")
# Older than the build's inputs, lest the old table count as up to date.
execute_process(COMMAND touch -d "1 day ago" "${root}/locked/VelmoraTable.g.cs")
execute_process(COMMAND chattr +i "${root}/locked" RESULT_VARIABLE chattr ERROR_QUIET)
if(chattr EQUAL 0)
  build("${dir}" "-p:WheelgenOutputPath=${root}/locked/")
  execute_process(COMMAND chattr -i "${root}/locked")
  expect("an immutable output folder" "${dir}" FAILS
    MATCHES "error WHEELGEN010: cannot write the table in ${root}/locked [^\n]*read-only for this user or immutable"
    NOT_MATCHES "${no_trace}")
  # The table itself immutable in a folder that takes files: the file is named, not the folder.
  file(MAKE_DIRECTORY "${root}/locked-file")
  file(WRITE "${root}/locked-file/VelmoraTable.g.cs" "// a table of an earlier build\n")
  execute_process(COMMAND touch -d "1 day ago" "${root}/locked-file/VelmoraTable.g.cs")
  execute_process(COMMAND chattr +i "${root}/locked-file/VelmoraTable.g.cs")
  build("${dir}" "-p:WheelgenOutputPath=${root}/locked-file/")
  execute_process(COMMAND chattr -i "${root}/locked-file/VelmoraTable.g.cs")
  expect("an immutable table" "${dir}" FAILS
    MATCHES "error WHEELGEN010: cannot write the table: the file ${root}/locked-file/VelmoraTable.g.cs refuses it [^\n]*its folder does not"
    NOT_MATCHES "${no_trace};the folder is read-only")
  file(GLOB left "${root}/locked-file/*.tmp")
  if(left)
    fail("an immutable table: temporary files left: ${left}")
  endif()
  # The intermediate folder immutable once a build made it: the stamp for another count cannot
  # be written, which is the package's error too, not MSBuild's against the package's targets.
  set(obj_dir "${root}/locked-obj")
  write_project("${obj_dir}" PROPERTIES "<WheelgenCount>3</WheelgenCount>")
  build("${obj_dir}")
  expect("locked obj/: the first build" "${obj_dir}" SUCCEEDS)
  execute_process(COMMAND chattr +i "${obj_dir}/obj/Debug/net10.0")
  run_dotnet("${obj_dir}" OUT STATUS msbuild ${dotnet_flags} -v minimal -clp:ForceNoAlign -t:WheelgenGenerate -p:WheelgenCount=4)
  execute_process(COMMAND chattr -i "${obj_dir}/obj/Debug/net10.0")
  expect("an immutable obj/" "${obj_dir}" FAILS
    MATCHES "error WHEELGEN010: cannot write VelmoraTable.wheelgen.stamp in ${obj_dir}/obj/Debug/net10.0 [^\n]*immutable[^\n]*set IntermediateOutputPath"
    NOT_MATCHES "${no_trace};MSB3491;Wheelgen.Tools.targets")
else()
  message("immutable folder skipped: chattr +i needs root and a file system that has the attribute")
endif()

# A file system mounted read-only: no chmod to advise.
set(read_only "${root}/read-only")
file(MAKE_DIRECTORY "${read_only}")
execute_process(COMMAND mount -t tmpfs -o ro,size=1m tmpfs "${read_only}" RESULT_VARIABLE mounted ERROR_QUIET)
if(mounted EQUAL 0)
  build("${dir}" "-p:WheelgenOutputPath=${read_only}/")
  execute_process(COMMAND umount "${read_only}")
  expect("a read-only mount" "${dir}" FAILS
    MATCHES "error WHEELGEN010: cannot write the table in ${read_only}: the file system there .${read_only}. is mounted read-only. Set WheelgenOutputPath to a folder on a writable file system"
    NOT_MATCHES "${no_trace};chmod")
else()
  message("read-only mount skipped: mounting a tmpfs needs root")
endif()

# A file system mounted noexec, for WheelgenPath and for the package cache.
set(noexec "${root}/noexec")
file(MAKE_DIRECTORY "${noexec}")
execute_process(COMMAND mount -t tmpfs -o noexec,size=300m tmpfs "${noexec}" RESULT_VARIABLE mounted ERROR_QUIET)
if(mounted EQUAL 0)
  set(tool "${WORK_DIR}/nuget-packages/wheelgen.tools/${VERSION}/tools/linux-x64/wheelgen")
  file(COPY "${tool}" DESTINATION "${noexec}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  # Named directly, and through a link from a folder on another file system: the mount is
  # the one the file really lies on.
  file(CREATE_LINK "${noexec}" "${root}/to-noexec" SYMBOLIC)
  foreach(path IN ITEMS "${noexec}/wheelgen" "${root}/to-noexec/wheelgen")
    build("${dir}" "-p:WheelgenPath=${path}")
    expect("WheelgenPath on a noexec mount (${path})" "${dir}" FAILS
      MATCHES "error WHEELGEN002: WheelgenPath names a file on a file system mounted noexec .${noexec}., from which no program may be started: ${path}"
      NOT_MATCHES "${no_trace};chmod")
  endforeach()
  foreach(cache IN ITEMS "${noexec}/cache" "${root}/to-noexec/linked-cache")
    set(dir "${root}/noexec-cache")
    file(REMOVE_RECURSE "${dir}")
    write_project("${dir}" PROPERTIES "<WheelgenCount>3</WheelgenCount>")
    set(ENV{NUGET_PACKAGES} "${cache}")
    build("${dir}")
    set(ENV{NUGET_PACKAGES} "${WORK_DIR}/nuget-packages")
    expect("a package cache on a noexec mount (${cache})" "${dir}" FAILS
      MATCHES "error WHEELGEN009: the package's wheelgen lies in a package cache on a file system mounted noexec .${noexec}."
      NOT_MATCHES "${no_trace}")
  endforeach()
  execute_process(COMMAND umount "${noexec}")
else()
  message("noexec mount skipped: mounting a tmpfs needs root")
endif()

# The package's wheelgen unpacked as mode 0644 by its owner: the build adds the execute bits
# where the read bits are, and leaves the others.
set(dir "${root}/mode-0644")
write_project("${dir}" PROPERTIES "<WheelgenCount>3</WheelgenCount>")
run_dotnet("${dir}" OUT STATUS restore -nologo -v quiet)
set(tool "${WORK_DIR}/nuget-packages/wheelgen.tools/${VERSION}/tools/linux-x64/wheelgen")
execute_process(COMMAND chmod 0644 "${tool}")
build("${dir}")
execute_process(COMMAND stat -c %a "${tool}" OUTPUT_VARIABLE mode OUTPUT_STRIP_TRAILING_WHITESPACE)
expect("the package's wheelgen of mode 0644" "${dir}" SUCCEEDS MATCHES "wheelgen 3 -> ")
if(NOT mode STREQUAL "755")
  fail("the package's wheelgen of mode 0644 has mode ${mode} after the build, not 755")
endif()
execute_process(COMMAND chmod 0755 "${tool}")

# The table inside the project folder, where the SDK's **/*.cs finds it from the second build on;
# then back to the default folder, and clean.
set(dir "${root}/inside")
write_project("${dir}" PROPERTIES "<WheelgenCount>3</WheelgenCount>")
foreach(round IN ITEMS first second)
  build("${dir}" -p:WheelgenOutputPath=generated/)
  expect("the table in generated/, ${round} build" "${dir}" SUCCEEDS NOT_MATCHES "CS2002|warning CS")
  expect_prints("the table in generated/, ${round} build" "${dir}" 8)
endforeach()
run_dotnet("${dir}" OUT STATUS clean ${dotnet_flags} -v minimal -p:WheelgenOutputPath=generated/)
if(NOT STATUS EQUAL 0 OR EXISTS "${dir}/generated/VelmoraTable.g.cs")
  fail("dotnet clean left the table in generated/ (${STATUS}):\n${OUT}")
endif()
build("${dir}" -p:WheelgenOutputPath=generated/)
build("${dir}")
expect("back to the default folder" "${dir}" SUCCEEDS NOT_MATCHES "CS0102|CS2001|warning CS")
expect_prints("back to the default folder" "${dir}" 8)
if(EXISTS "${dir}/generated/VelmoraTable.g.cs")
  fail("back to the default folder: the table in generated/ is still there")
endif()
# Clean once the setting is gone: the record of the last build still names generated/.
set(dir "${root}/moved")
write_project("${dir}" PROPERTIES "<WheelgenCount>3</WheelgenCount>")
build("${dir}" -p:WheelgenOutputPath=generated/)
expect("moved: the table in generated/" "${dir}" SUCCEEDS)
run_dotnet("${dir}" OUT STATUS clean ${dotnet_flags} -v minimal)
if(NOT STATUS EQUAL 0 OR EXISTS "${dir}/generated/VelmoraTable.g.cs")
  fail("dotnet clean without WheelgenOutputPath left the table that an earlier build put in generated/ (${STATUS}):\n${OUT}")
endif()
foreach(round IN ITEMS first second)
  build("${dir}")
  expect("moved: the ${round} build after the clean" "${dir}" SUCCEEDS NOT_MATCHES "CS0102|warning CS")
endforeach()
expect_prints("moved: after the clean" "${dir}" 8)

set(dir "${root}/inside")
build("${dir}" "-p:WheelgenOutputPath=${root}/outside/")
expect("the table outside the project" "${dir}" SUCCEEDS)
run_dotnet("${dir}" OUT STATUS clean ${dotnet_flags} -v minimal "-p:WheelgenOutputPath=${root}/outside/")
if(NOT STATUS EQUAL 0 OR EXISTS "${root}/outside/VelmoraTable.g.cs")
  fail("dotnet clean left the table outside the project (${STATUS}):\n${OUT}")
endif()

# Temporaries of builds killed an hour ago go with the next generation; a fresh one (a build
# running beside) stays until clean, and so does a file of another name.
set(dir "${root}/stale")
write_project("${dir}" PROPERTIES "<WheelgenCount>3</WheelgenCount>")
set(obj "${dir}/obj/Debug/net10.0")
file(MAKE_DIRECTORY "${obj}")
set(old_table "${obj}/VelmoraTable.g.cs.0123456789abcdef0123456789abcdef.tmp")
set(old_gaps "${obj}/VelmoraTable.wheelgen.gaps.fedcba9876543210fedcba9876543210.tmp")
set(fresh "${obj}/VelmoraTable.g.cs.00000000000000000000000000000000.tmp")
set(other "${obj}/VelmoraTable.g.cs.mine.tmp")
foreach(file IN ITEMS "${old_table}" "${old_gaps}" "${fresh}" "${other}")
  file(WRITE "${file}" "")
endforeach()
execute_process(COMMAND touch -d "1 hour ago" "${old_table}" "${old_gaps}" "${other}")
build("${dir}")
expect("stale temporaries" "${dir}" SUCCEEDS)
foreach(file IN ITEMS "${old_table}" "${old_gaps}")
  if(EXISTS "${file}")
    fail("a temporary of a killed build is left: ${file}")
  endif()
endforeach()
foreach(file IN ITEMS "${fresh}" "${other}")
  if(NOT EXISTS "${file}")
    fail("the build removed a file that is not stale or not its own: ${file}")
  endif()
endforeach()
run_dotnet("${dir}" OUT STATUS clean ${dotnet_flags} -v minimal)
if(EXISTS "${fresh}" OR NOT EXISTS "${other}")
  fail("dotnet clean did not remove the task's temporary, or removed another file:\n${OUT}")
endif()

report_cases()
