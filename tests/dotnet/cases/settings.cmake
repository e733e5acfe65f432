# Wheelgen.Tools in fresh projects: counts and executables the package must refuse or warn about,
# with their codes, reported against the project file; language, binary choice and the other
# settings.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

# Executables that are not wheelgen.
file(MAKE_DIRECTORY "${root}/tools/a-directory")
file(WRITE "${root}/tools/not-executable" "#!/bin/sh\nexit 0\n")
file(WRITE "${root}/tools/prints-other" "#!/bin/sh\necho \"hello from $1\"\n")
file(CHMOD "${root}/tools/prints-other" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
file(COPY "${NEEDS_LIBRARY}" DESTINATION "${root}/tools")
get_filename_component(needs_library "${NEEDS_LIBRARY}" NAME)
file(MAKE_DIRECTORY "${root}/empty-tools")
set(other_table "Directory.Build.targets")
# label | project properties | dotnet arguments | SUCCEEDS or FAILS | expected output regex (ERROR for the code)
set(cases
  "WheelgenPath a directory|<WheelgenCount>3</WheelgenCount>|-p:WheelgenPath=${root}/tools/a-directory|FAILS|error WHEELGEN002: WheelgenPath names a directory, not a wheelgen executable: ${root}/tools/a-directory"
  "WheelgenPath not executable|<WheelgenCount>3</WheelgenCount>|-p:WheelgenPath=${root}/tools/not-executable|FAILS|error WHEELGEN002: WheelgenPath names a file that is not executable: ${root}/tools/not-executable"
  "WheelgenPath prints no table|<WheelgenCount>3</WheelgenCount>|-p:WheelgenPath=${root}/tools/prints-other|FAILS|error WHEELGEN005: [^\n]*prints-other printed no wheel table for the count 3: its output begins \"hello from 3\""
  "WheelgenPath needs a missing library|<WheelgenCount>3</WheelgenCount>|-p:WheelgenPath=${root}/tools/${needs_library}|FAILS|error WHEELGEN006: [^\n]*cannot start: the shared library libwheelgen_missing.so is missing"
  "a count of 0|<WheelgenCount>0</WheelgenCount>||FAILS|error WHEELGEN001: wheelgen: the count of base primes must be at least 1, not 0"
  "count 9 spelled 0x9|<WheelgenCount>0x9</WheelgenCount>||FAILS|error WHEELGEN004: the table of wheelgen 0x9 holds 36,495,360 gaps: the C# compiler would need about 36 GB"
  "count 10 spelled 1e1|<WheelgenCount>1e1</WheelgenCount>||FAILS|error WHEELGEN004: the table of wheelgen 1e1 holds 1,021,870,080 gaps"
  "no binary for this CPU|<WheelgenCount>3</WheelgenCount>|-p:WheelgenToolsCpu=mips64|FAILS|error WHEELGEN002: Wheelgen.Tools carries no wheelgen for linux-mips64 [^\n]*. it has one for: [^\n]*linux-x64"
  "no binary at all|<WheelgenCount>3</WheelgenCount>|-p:WheelgenToolsDir=${root}/empty-tools/|FAILS|error WHEELGEN002: this copy of Wheelgen.Tools carries no wheelgen executable at all"
  "the Windows binary asked for|<WheelgenCount>3</WheelgenCount>|-p:WheelgenToolsOs=windows|FAILS|error WHEELGEN002: [^\n]*win-x64[/\\\\]wheelgen.exe"
  "musl systems take the linux binary|<WheelgenCount>3</WheelgenCount>|-p:WheelgenToolsOs=linux-musl|SUCCEEDS|wheelgen 3 -> "
  "CPU spelled as uname says|<WheelgenCount>3</WheelgenCount>|-p:WheelgenToolsCpu=x86_64|SUCCEEDS|wheelgen 3 -> "
  "another output folder|<WheelgenCount>3</WheelgenCount><WheelgenOutputPath>generated/</WheelgenOutputPath>||SUCCEEDS|wheelgen 3 -> [^\n]*/generated/VelmoraTable.g.cs"
  "count from Directory.Build.targets|||SUCCEEDS|wheelgen 3 -> "
  "no count|PLAIN||SUCCEEDS|warning WHEELGEN003: WheelgenCount is empty or not set"
  "an empty count|PLAIN<WheelgenCount></WheelgenCount>||SUCCEEDS|warning WHEELGEN003: "
  "an undefined property as the count|PLAIN<WheelgenCount>$(Undefined)</WheelgenCount>||SUCCEEDS|warning WHEELGEN003: "
  "no count, warning silenced|PLAIN<WheelgenWarnNoCount>false</WheelgenWarnNoCount>||SUCCEEDS|")
set(index 0)
foreach(case IN LISTS cases)
  math(EXPR index "${index} + 1")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 label)
  list(GET case 1 properties)
  list(GET case 2 argument)
  list(GET case 3 outcome)
  list(GET case 4 regex)
  set(dir "${root}/case${index}")
  set(kind "")
  if(properties MATCHES "^PLAIN")
    set(kind PLAIN)
    string(REGEX REPLACE "^PLAIN" "" properties "${properties}")
  endif()
  write_project("${dir}" ${kind} PROPERTIES "${properties}")
  if(label STREQUAL "count from Directory.Build.targets")
    file(WRITE "${dir}/Directory.Build.targets" "<Project>\n  <PropertyGroup>\n    <WheelgenCount>3</WheelgenCount>\n  </PropertyGroup>\n</Project>\n")
  endif()
  set(arguments "")
  if(argument)
    set(arguments "${argument}")
  endif()
  build("${dir}" ${arguments})
  set(not_matches "error CS|FS0226|Permission denied|exec.cmd|/bin/sh")
  if(regex STREQUAL "")
    list(APPEND not_matches "WHEELGEN")
  endif()
  expect("${label}" "${dir}" ${outcome} MATCHES "${regex}" NOT_MATCHES "${not_matches}")
  if(outcome STREQUAL "FAILS")
    file(GLOB_RECURSE left "${dir}/obj/VelmoraTable.g.cs*")
    if(left)
      fail("${label}: a table is left in obj/: ${left}")
    endif()
  elseif(NOT kind STREQUAL "PLAIN")
    expect_prints("${label}" "${dir}" 8)
  endif()
endforeach()

# The binary each machine takes, read from a tools folder laid out as the package's, whose every
# wheelgen says which one it is (and so fails with WHEELGEN005): WheelgenToolsOs | WheelgenToolsCpu
# | the folder taken | the runtimes in the tools folder. Windows on arm64 runs x64 programs, so it
# takes win-x64 unless the package has a win-arm64 binary; musl systems take the static Linux ones.
set(shipped "linux-x64,linux-arm64,win-x64,osx-arm64,osx-x64")
set(choices
  "macosx|arm64|osx-arm64|${shipped}"
  "macosx|x64|osx-x64|${shipped}"
  "MacOSX|X86_64|osx-x64|${shipped}"
  "windows|arm64|win-x64|${shipped}"
  "windows|x64|win-x64|${shipped}"
  "windows|arm64|win-arm64|${shipped},win-arm64"
  "linux-musl|arm64|linux-arm64|${shipped}"
  "linux-musl|x64|linux-x64|${shipped}"
  "linux|aarch64|linux-arm64|${shipped}"
  "linux|amd64|linux-x64|${shipped}")
set(index 0)
foreach(choice IN LISTS choices)
  math(EXPR index "${index} + 1")
  string(REPLACE "|" ";" choice "${choice}")
  list(GET choice 0 os)
  list(GET choice 1 cpu)
  list(GET choice 2 taken)
  list(GET choice 3 rids)
  string(REPLACE "," ";" rids "${rids}")
  set(tools "${root}/choice${index}/tools")
  foreach(rid IN LISTS rids)
    set(exe wheelgen)
    if(rid MATCHES "^win-")
      set(exe wheelgen.exe)
    endif()
    file(WRITE "${tools}/${rid}/${exe}" "#!/bin/sh\necho \"this is ${rid}\"\n")
    file(CHMOD "${tools}/${rid}/${exe}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  endforeach()
  set(dir "${root}/choice${index}/project")
  write_project("${dir}" PROPERTIES "<WheelgenCount>3</WheelgenCount>")
  run_dotnet("${dir}" OUT STATUS msbuild ${dotnet_flags} -v minimal -restore -t:WheelgenGenerate
    -p:WheelgenToolsDir=${tools}/ -p:WheelgenToolsOs=${os} -p:WheelgenToolsCpu=${cpu})
  expect("${os} on ${cpu} takes ${taken}" "${dir}" FAILS
    MATCHES "error WHEELGEN005: [^\n]*${taken}[/\\\\]wheelgen[.a-z]* printed no wheel table for the count 3: its output begins \"this is ${taken}\"")
endforeach()
# A machine that folder has no binary for: the refusal lists those it has, in order of their names.
run_dotnet("${root}/choice1/project" OUT STATUS msbuild ${dotnet_flags} -v minimal -t:WheelgenGenerate
  -p:WheelgenToolsDir=${root}/choice1/tools/ -p:WheelgenToolsOs=linux -p:WheelgenToolsCpu=mips64)
expect("a CPU the tools folder lacks" "${root}/choice1/project" FAILS
  MATCHES "error WHEELGEN002: Wheelgen.Tools carries no wheelgen for linux-mips64 [^\n]*; it has one for: linux-arm64, linux-x64, osx-arm64, osx-x64, win-x64[.] Set")

# The package is for C#: an F# project is stopped before its compiler sees a .cs file.
set(dir "${root}/fsharp")
file(MAKE_DIRECTORY "${dir}")
file(WRITE "${dir}/App.fsproj" "<Project Sdk=\"Microsoft.NET.Sdk\">
<PropertyGroup>
  <TargetFramework>net10.0</TargetFramework>
  <WheelgenCount>3</WheelgenCount>
</PropertyGroup>
<ItemGroup>
  <Compile Include=\"Library.fs\" />
  <PackageReference Include=\"Wheelgen.Tools\" Version=\"${VERSION}\" PrivateAssets=\"all\" />
</ItemGroup>
</Project>
")
file(WRITE "${dir}/Library.fs" "module Library\nlet answer = 42\n")
file(WRITE "${dir}/nuget.config" "${nuget_config}")
build("${dir}")
if(STATUS EQUAL 0 OR NOT OUT MATCHES "App.fsproj : error WHEELGEN007: Wheelgen.Tools generates a C# table" OR OUT MATCHES "FS0226|wheelgen 3 -> ")
  fail("an F# project was not stopped up front with WHEELGEN007 (${STATUS}):\n${OUT}")
endif()
# Its clean is left alone: the package has nothing there to remove.
run_dotnet("${dir}" OUT STATUS clean ${dotnet_flags} -v minimal)
if(NOT STATUS EQUAL 0 OR OUT MATCHES "WHEELGEN")
  fail("dotnet clean of an F# project failed or spoke of the package (${STATUS}):\n${OUT}")
endif()

# Count 9 compiles only when asked for: the table is then generated in full (only the
# generation is run here; compiling it would take some 36 GB).
set(dir "${root}/large")
write_project("${dir}" PROPERTIES "<WheelgenCount>9</WheelgenCount><WheelgenAllowLargeTable>true</WheelgenAllowLargeTable>")
run_dotnet("${dir}" OUT STATUS msbuild ${dotnet_flags} -v minimal -restore -t:WheelgenGenerate)
expect("count 9 allowed" "${dir}" SUCCEEDS)
file(SIZE "${dir}/${table_in_obj}" size)
# At least a digit and a comma for each of the 36,495,360 gaps.
if(NOT size GREATER 72990720)
  fail("count 9 allowed: the table holds ${size} bytes, too few for 36,495,360 gaps")
endif()
file(REMOVE "${dir}/${table_in_obj}")

# Design-time builds run wheelgen unless switched off.
foreach(setting IN ITEMS false true)
  set(dir "${root}/design-time-${setting}")
  write_project("${dir}" PROPERTIES "<WheelgenCount>3</WheelgenCount>")
  run_dotnet("${dir}" OUT STATUS msbuild ${dotnet_flags} -v minimal -restore -t:Compile
    -p:DesignTimeBuild=true -p:SkipCompilerExecution=true -p:DisableWheelgenDesignTimeBuild=${setting})
  set(generated NO)
  if(EXISTS "${dir}/${table_in_obj}")
    set(generated YES)
  endif()
  if(NOT STATUS EQUAL 0 OR (setting AND generated) OR (NOT setting AND NOT generated))
    fail("design-time build with DisableWheelgenDesignTimeBuild=${setting}: status ${STATUS}, table generated: ${generated}\n${OUT}")
  endif()
endforeach()

report_cases()
