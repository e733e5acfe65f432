# Shared by the case groups in this folder (one cmake -P script each, named by the group): each
# is a table of fresh project folders and property values, built with `dotnet build` offline from
# this build's package, as C# programmers use it. The helpers collect failures in `failures`;
# report_cases() ends the script with all of them, or one line saying every case held.
include("${CMAKE_CURRENT_LIST_DIR}/../dotnet_common.cmake")
require_inputs(EXAMPLES NEEDS_LIBRARY)
get_filename_component(GROUP "${CMAKE_SCRIPT_MODE_FILE}" NAME_WE)

set(root "${WORK_DIR}/projects")
file(REMOVE_RECURSE "${root}")
file(MAKE_DIRECTORY "${root}")
# The test packages the machine carries, from the folder that the .NET tests' nuget.config names.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/../nuget.config" test_packages REGEX "key=\"test-packages\"")
string(REGEX REPLACE ".*value=\"([^\"]*)\".*" "\\1" test_packages "${test_packages}")
set(nuget_config "<?xml version=\"1.0\" encoding=\"utf-8\"?>
<configuration>
  <packageSources>
    <clear />
    <add key=\"wheelgen\" value=\"${FEED}\" />
    <add key=\"test-packages\" value=\"${test_packages}\" />
  </packageSources>
</configuration>
")
set(failures "")
function(fail text)
  set(failures "${failures}\n  ${text}" PARENT_SCOPE)
endfunction()

# The half of VelmoraTable a user writes; the program prints the cycle's length.
set(user_half "namespace Velmora\n{\n    public partial class VelmoraTable\n    {\n        public static int CycleLength => period.Length;\n    }\n}\n")
set(program "System.Console.WriteLine(Velmora.VelmoraTable.CycleLength);\n")

# Writes a project into DIR: a console program by default, LIBRARY for a class library; PROPERTIES
# goes into its PropertyGroup; HALF names a variable holding another half of VelmoraTable (a name,
# since the text's semicolons would split an argument); PLAIN leaves out the table's use.
function(write_project dir)
  cmake_parse_arguments(P "LIBRARY;PLAIN" "PROPERTIES;HALF" "" ${ARGN})
  file(MAKE_DIRECTORY "${dir}")
  set(output_type "<OutputType>Exe</OutputType>")
  if(P_LIBRARY)
    set(output_type "<OutputType>Library</OutputType>")
  endif()
  file(WRITE "${dir}/App.csproj" "<Project Sdk=\"Microsoft.NET.Sdk\">
  <PropertyGroup>
    ${output_type}
    <TargetFramework>net10.0</TargetFramework>
    <AssemblyName>App</AssemblyName>
    ${P_PROPERTIES}
  </PropertyGroup>
  <ItemGroup>
    <PackageReference Include=\"Wheelgen.Tools\" Version=\"${VERSION}\" PrivateAssets=\"all\" />
  </ItemGroup>
</Project>
")
  file(WRITE "${dir}/nuget.config" "${nuget_config}")
  if(P_PLAIN)
    file(WRITE "${dir}/Program.cs" "System.Console.WriteLine(\"no table\");\n")
  else()
    set(half "${user_half}")
    if(P_HALF)
      set(half "${${P_HALF}}")
    endif()
    file(WRITE "${dir}/VelmoraTable.cs" "${half}")
    if(NOT P_LIBRARY)
      file(WRITE "${dir}/Program.cs" "${program}")
    endif()
  endif()
endfunction()

# Builds the project in DIR with the dotnet arguments ARGN; OUT and STATUS are set in the caller.
macro(build dir)
  run_dotnet("${dir}" OUT STATUS build ${dotnet_flags} -v minimal -clp:ForceNoAlign ${ARGN})
endmacro()

# Checks the last build of DIR: SUCCEEDS or FAILS, each MATCHES regex found in its output, no
# NOT_MATCHES regex. Every WHEELGEN diagnostic names the project file, not the package's targets.
function(expect label dir)
  cmake_parse_arguments(E "SUCCEEDS;FAILS" "" "MATCHES;NOT_MATCHES" ${ARGN})
  if(E_SUCCEEDS AND NOT STATUS EQUAL 0)
    fail("${label}: the build failed (${STATUS}):\n${OUT}")
    set(failures "${failures}" PARENT_SCOPE)
    return()
  endif()
  if(E_FAILS AND STATUS EQUAL 0)
    fail("${label}: the build succeeded:\n${OUT}")
  endif()
  foreach(regex IN LISTS E_MATCHES)
    if(NOT OUT MATCHES "${regex}")
      fail("${label}: no \"${regex}\" in the output:\n${OUT}")
    endif()
  endforeach()
  foreach(regex IN LISTS E_NOT_MATCHES)
    if(OUT MATCHES "${regex}")
      fail("${label}: \"${regex}\" in the output:\n${OUT}")
    endif()
  endforeach()
  string(REPLACE ";" "," text "${OUT}")
  string(REGEX MATCHALL "[^\n]*(error|warning) WHEELGEN[^\n]*" diagnostics "${text}")
  foreach(line IN LISTS diagnostics)
    string(STRIP "${line}" line)
    string(FIND "${line}" "${dir}/App.csproj : " at)
    if(NOT at EQUAL 0)
      fail("${label}: a diagnostic not against the project file: ${line}")
    endif()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# Runs the built program of DIR and checks that it printed EXPECTED.
function(expect_prints label dir expected)
  execute_process(COMMAND "${DOTNET}" "${dir}/bin/Debug/net10.0/App.dll" OUTPUT_VARIABLE printed ERROR_VARIABLE printed RESULT_VARIABLE result)
  string(STRIP "${printed}" printed)
  if(NOT result EQUAL 0 OR NOT printed STREQUAL "${expected}")
    fail("${label}: the program printed \"${printed}\" (status ${result}), not ${expected}")
    set(failures "${failures}" PARENT_SCOPE)
  endif()
endfunction()

# The wheel of 3 base primes as wheelgen prints it, eleven lines, 257 characters in all.
set(count_3_text "namespace Velmora\n{\n\tpartial class VelmoraTable\n\t{\n\t\tprotected static readonly int[] period = {4,2,4,2,4,6,2,6};\n\t\tprotected static readonly int[] base_primes = {2,3,5};\n\t\tprotected const long period_sum = 30;\n\t\tprotected const long first_number = 7;\n\t}\n}\n\n")

# The generated file is the header of the package and then the table text unchanged.
function(expect_table label file text)
  if(NOT EXISTS "${file}")
    fail("${label}: no table ${file}")
    set(failures "${failures}" PARENT_SCOPE)
    return()
  endif()
  file(READ "${file}" content)
  string(FIND "${content}" "namespace Velmora\n" at)
  string(SUBSTRING "${content}" 0 ${at} header)
  string(SUBSTRING "${content}" ${at} -1 table)
  if(NOT header MATCHES "^// <auto-generated/>\n" OR NOT header MATCHES "\n#pragma warning disable 1591\n$")
    fail("${label}: the table file's header is not the generated-code marker and the pragma:\n${header}")
  endif()
  if(NOT table STREQUAL text)
    fail("${label}: after its header the table file is not wheelgen's text:\n${table}")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

set(table_in_obj "obj/Debug/net10.0/VelmoraTable.g.cs")

# Ends the group's script: an error listing every failure, or the line that all held.
function(report_cases)
  if(failures)
    message(FATAL_ERROR "Wheelgen.Tools, ${GROUP}:${failures}")
  endif()
  message("Wheelgen.Tools, ${GROUP}: every case as expected")
endfunction()
