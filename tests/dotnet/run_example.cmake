# examples/csharp-sieve as a user outside this repository has it: a copy whose nuget.config names
# only this build's package folder. Built, run, built again unchanged, with another count, with
# bad counts, cleaned; beside it a project without WheelgenCount and the errors about the executable.
include("${CMAKE_CURRENT_LIST_DIR}/dotnet_common.cmake")

set(app "${WORK_DIR}/csharp-sieve")
set(table "${app}/obj/Debug/net10.0/VelmoraTable.g.cs")
set(project "${app}/CsharpSieve.csproj")
file(REMOVE_RECURSE "${app}" "${WORK_DIR}/plain")
file(COPY "${EXAMPLE}/" DESTINATION "${app}" PATTERN bin EXCLUDE PATTERN obj EXCLUDE PATTERN nuget.config EXCLUDE)
set(nuget_config "<?xml version=\"1.0\" encoding=\"utf-8\"?>
<configuration>
  <packageSources>
    <clear />
    <add key=\"wheelgen\" value=\"${FEED}\" />
  </packageSources>
</configuration>
")
file(WRITE "${app}/nuget.config" "${nuget_config}")
file(READ "${project}" project_text)

set(failures "")
function(fail text)
  set(failures "${failures}\n  ${text}" PARENT_SCOPE)
endfunction()

# Builds the example with the count COUNT written into its project file; the output of the build
# goes to the variable named by OUT.
function(build_with_count count out status)
  string(REGEX REPLACE "<WheelgenCount>[^<]*</WheelgenCount>" "<WheelgenCount>${count}</WheelgenCount>" text "${project_text}")
  file(WRITE "${project}" "${text}")
  run_dotnet("${app}" output result build ${dotnet_flags} -v minimal ${ARGN})
  set(${out} "${output}" PARENT_SCOPE)
  set(${status} "${result}" PARENT_SCOPE)
endfunction()

function(expect_primes label limit expected)
  run_dotnet("${app}" printed result run --no-build -- ${limit})
  string(STRIP "${printed}" printed)
  if(NOT result EQUAL 0 OR NOT printed STREQUAL "pi(${limit}) = ${expected}")
    fail("${label}: csharp-sieve ${limit} printed \"${printed}\" (status ${result}), not pi(${limit}) = ${expected}")
  endif()
endfunction()

function(expect_table_sum label sum)
  if(NOT EXISTS "${table}")
    fail("${label}: no ${table}")
    return()
  endif()
  file(READ "${table}" text)
  if(NOT text MATCHES "protected const long period_sum = ${sum};")
    fail("${label}: the generated table is not the one of period sum ${sum}")
  endif()
endfunction()

# The first build runs wheelgen; pi(10^6) = 78498 and pi(100) = 25 are the published values.
build_with_count(7 output status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the first build of the example failed (${status}):\n${output}")
endif()
if(NOT output MATCHES "wheelgen 7 -> ")
  fail("first build: wheelgen did not run:\n${output}")
endif()
expect_table_sum("count 7" 510510)
expect_primes("count 7" 1000000 78498)
expect_primes("count 7" 100 25)
file(TIMESTAMP "${table}" first_time "%s")
# The program's output is the same for every count, but its assembly is not: 4 bytes a gap.
set(assembly "${app}/bin/Debug/net10.0/csharp-sieve.dll")
file(SIZE "${assembly}" size_7)

build_with_count(7 output status)
if(NOT status EQUAL 0 OR output MATCHES "wheelgen 7 -> ")
  fail("an unchanged build ran wheelgen or failed (${status}):\n${output}")
endif()
file(TIMESTAMP "${table}" second_time "%s")
if(NOT first_time STREQUAL second_time)
  fail("an unchanged build rewrote the table")
endif()

build_with_count(6 output status)
if(NOT status EQUAL 0 OR NOT output MATCHES "wheelgen 6 -> ")
  fail("changing the count to 6 did not run wheelgen, or the build failed (${status}):\n${output}")
endif()
expect_table_sum("count 6" 30030)
expect_primes("count 6" 1000000 78498)
file(SIZE "${assembly}" size_6)
if(NOT size_7 GREATER size_6)
  fail("the program was not compiled again with the smaller table of count 6 (${size_7} and ${size_6} bytes)")
endif()

# wheelgen's own message becomes the build error, and the failed build writes no table: count 6's
# stays as it was until a build replaces it.
file(SHA256 "${table}" table_6)
foreach(case IN ITEMS
    "0|wheelgen: the count of base primes must be at least 1, not 0"
    "seven|wheelgen: the argument is not a readable number: \"seven\""
    "11|wheelgen: the count of base primes 11 is too large")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 count)
  list(GET case 1 message)
  build_with_count("${count}" output status)
  string(FIND "${output}" "error WHEELGEN001: ${message}" at)
  if(status EQUAL 0 OR at EQUAL -1)
    fail("count ${count}: the build did not fail with \"${message}\" (status ${status}):\n${output}")
  endif()
  set(table_now "none")
  if(EXISTS "${table}")
    file(SHA256 "${table}" table_now)
  endif()
  if(NOT table_now STREQUAL table_6)
    fail("count ${count}: the failed build changed the table ${table}")
  endif()
  if(output MATCHES "csharp-sieve -> ")
    fail("count ${count}: the program was built all the same")
  endif()
endforeach()

# Another executable through WheelgenPath: its message is the error; a path to nothing is refused.
file(WRITE "${WORK_DIR}/failing-wheelgen" "#!/bin/sh\necho \"failing-wheelgen: asked for $1\" >&2\nexit 1\n")
file(CHMOD "${WORK_DIR}/failing-wheelgen" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
build_with_count(5 output status "-p:WheelgenPath=${WORK_DIR}/failing-wheelgen")
if(status EQUAL 0 OR NOT output MATCHES "error WHEELGEN001: failing-wheelgen: asked for 5")
  fail("WheelgenPath: the build did not fail with that executable's message (status ${status}):\n${output}")
endif()
build_with_count(5 output status "-p:WheelgenPath=${WORK_DIR}/no-such-wheelgen")
if(status EQUAL 0 OR NOT output MATCHES "error WHEELGEN002: WheelgenPath names no file: ")
  fail("a WheelgenPath to nothing was not refused (status ${status}):\n${output}")
endif()
# A machine the package carries no wheelgen for, named through the CPU override.
build_with_count(5 output status "-p:WheelgenToolsCpu=mips64")
if(status EQUAL 0 OR NOT output MATCHES "error WHEELGEN002: Wheelgen.Tools carries no wheelgen for linux-mips64 [^\n]*it has one for: [^\n]*linux-x64")
  fail("a machine without a packaged wheelgen was not refused (status ${status}):\n${output}")
endif()

# Back to a good count; dotnet clean removes the table and the stamp.
build_with_count(7 output status)
if(NOT status EQUAL 0 OR NOT output MATCHES "wheelgen 7 -> ")
  fail("the build after the failures did not run wheelgen or failed (${status}):\n${output}")
endif()
expect_primes("count 7 again" 1000000 78498)
run_dotnet("${app}" output status clean ${dotnet_flags} -v minimal)
file(GLOB left "${app}/obj/Debug/net10.0/VelmoraTable.*")
if(NOT status EQUAL 0 OR left)
  fail("dotnet clean failed (${status}) or left ${left}")
endif()

# Without WheelgenCount the package does nothing.
file(MAKE_DIRECTORY "${WORK_DIR}/plain")
file(WRITE "${WORK_DIR}/plain/nuget.config" "${nuget_config}")
file(WRITE "${WORK_DIR}/plain/Plain.csproj" "<Project Sdk=\"Microsoft.NET.Sdk\">
  <PropertyGroup>
    <OutputType>Exe</OutputType>
    <TargetFramework>net10.0</TargetFramework>
  </PropertyGroup>
  <ItemGroup>
    <PackageReference Include=\"Wheelgen.Tools\" Version=\"${VERSION}\" PrivateAssets=\"all\" />
  </ItemGroup>
</Project>
")
file(WRITE "${WORK_DIR}/plain/Program.cs" "System.Console.WriteLine(\"no table\");\n")
run_dotnet("${WORK_DIR}/plain" output status build ${dotnet_flags} -v minimal)
file(GLOB_RECURSE tables "${WORK_DIR}/plain/obj/VelmoraTable.*")
if(NOT status EQUAL 0 OR output MATCHES "wheelgen [^\n]* -> " OR tables)
  fail("a project without WheelgenCount failed to build (${status}), ran wheelgen or got a table ${tables}:\n${output}")
endif()

if(failures)
  message(FATAL_ERROR "the example's build integration is wrong:${failures}")
endif()
message("the example built, ran, rebuilt only on change, and failed with wheelgen's messages")
