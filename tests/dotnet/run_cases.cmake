# Wheelgen.Tools in fresh projects, as C# programmers use it: each GROUP is a table of project
# folders and property values, built with `dotnet build` offline from this build's package.
#   paths       folders whose names a shell would read, a count that would be a command, and
#               arguments that must arrive as they were written
#   strict      a public table under documentation and analyzer settings with warnings as errors
#   settings    counts and executables the package must refuse or warn about, with their codes,
#               reported against the project file; language, binary choice and the other settings
#   nonroot     a build as another user over a package cache that root restored
#   concurrent  four builds of one project at once
#   note        the large-table warning under the terminal logger
#   layout      the table in a library of its own: editing the program leaves it compiled
cmake_policy(SET CMP0007 NEW)
include("${CMAKE_CURRENT_LIST_DIR}/dotnet_common.cmake")
if(NOT EXISTS "${DOTNET}")
  return()
endif()
require_inputs(GROUP EXAMPLES NEEDS_LIBRARY)

set(root "${WORK_DIR}/projects")
file(REMOVE_RECURSE "${root}")
file(MAKE_DIRECTORY "${root}")
set(nuget_config "<?xml version=\"1.0\" encoding=\"utf-8\"?>
<configuration>
  <packageSources>
    <clear />
    <add key=\"wheelgen\" value=\"${FEED}\" />
    <add key=\"test-packages\" value=\"/opt/nuget/packages\" />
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

if(GROUP STREQUAL "paths")
  # Each name holds what a shell would run or expand; the commands would write a file INJ.
  set(folders
    "tick `echo INJ >INJ`"
    "sub $(echo INJ >INJ)"
    "dollar $HOME"
    "quote \" and ' here"
    "amp & 100% bang ! x"
    "spaces ünïcødé 素数")
  foreach(folder IN LISTS folders)
    set(dir "${root}/${folder}")
    write_project("${dir}" PROPERTIES "<WheelgenCount>3</WheelgenCount>")
    build("${dir}")
    expect("folder \"${folder}\"" "${dir}" SUCCEEDS)
    expect_prints("folder \"${folder}\"" "${dir}" 8)
    expect_table("folder \"${folder}\"" "${dir}/${table_in_obj}" "${count_3_text}")
  endforeach()
  # The count is wheelgen's one argument, read by wheelgen alone: here it is not a number.
  set(dir "${root}/count")
  set(count "3\" & echo INJ >INJ & \"")
  write_project("${dir}")
  file(WRITE "${dir}/Directory.Build.props" "<Project>\n  <PropertyGroup>\n    <WheelgenCount>3&quot; &amp; echo INJ &gt;INJ &amp; &quot;</WheelgenCount>\n  </PropertyGroup>\n</Project>\n")
  build("${dir}")
  expect("count ${count}" "${dir}" FAILS MATCHES "error WHEELGEN001: wheelgen: the argument is not a readable number: \"3[^\n]* & echo INJ >INJ & ")
  file(GLOB_RECURSE injected "${WORK_DIR}/INJ" "${root}/*INJ")
  file(GLOB_RECURSE injected_files LIST_DIRECTORIES false "${root}/*")
  list(FILTER injected_files INCLUDE REGEX "/INJ$")
  if(injected OR injected_files OR EXISTS "$ENV{HOME}/INJ")
    fail("a command in a folder name or the count was run: ${injected} ${injected_files}")
  endif()

  # Arguments that quoting by the Windows rules (which .NET follows on Unix too) must deliver
  # unchanged: backslashes before a quote and at the end, quotes, blanks, tabs. An executable that
  # fails with its argument in brackets shows what arrived.
  file(WRITE "${root}/echo-argument" "#!/bin/sh\nprintf '[%s]\\n' \"$1\" >&2\nexit 1\n")
  file(CHMOD "${root}/echo-argument" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set(dir "${root}/arguments")
  write_project("${dir}")
  foreach(argument IN ITEMS [[a\"b]] [[trailing\]] [[\\]] [["]] [[two  blanks]] "tab\there" [[x\y\"z"]])
    string(REPLACE "&" "&amp;" xml "${argument}")
    string(REPLACE "<" "&lt;" xml "${xml}")
    file(WRITE "${dir}/Directory.Build.props" "<Project>\n  <PropertyGroup>\n    <WheelgenCount>${xml}</WheelgenCount>\n    <WheelgenPath>${root}/echo-argument</WheelgenPath>\n  </PropertyGroup>\n</Project>\n")
    build("${dir}")
    string(FIND "${OUT}" "error WHEELGEN001: [${argument}]" at)
    if(STATUS EQUAL 0 OR at EQUAL -1)
      fail("the argument [${argument}] did not arrive unchanged (${STATUS}):\n${OUT}")
    endif()
  endforeach()

elseif(GROUP STREQUAL "strict")
  # A public table, documented members demanded and every warning an error.
  set(documented_half "namespace Velmora\n{\n    /// <summary>The wheel of the first three primes.</summary>\n    public partial class VelmoraTable\n    {\n        /// <summary>The number of gaps in one turn.</summary>\n        public static int CycleLength => period.Length;\n    }\n}\n")
  set(dir "${root}/documented")
  write_project("${dir}" LIBRARY PROPERTIES "<WheelgenCount>3</WheelgenCount>
    <GenerateDocumentationFile>true</GenerateDocumentationFile>
    <TreatWarningsAsErrors>true</TreatWarningsAsErrors>
    <Nullable>enable</Nullable>"
    HALF documented_half)
  build("${dir}")
  expect("documented public table" "${dir}" SUCCEEDS)
  # All analyzers and style rules on (they would ask the table to lose the underscores of its
  # names): the generated half is left alone; the user's half silences the rule to make
  # the class static or sealed, which its protected members forbid, as the README says.
  set(analyzed_half "namespace Velmora\n{\n    [System.Diagnostics.CodeAnalysis.SuppressMessage(\"Design\", \"CA1052\", Justification = \"The generated members are protected.\")]\n    public partial class VelmoraTable\n    {\n        public static int CycleLength => period.Length;\n    }\n}\n")
  set(dir "${root}/analyzers")
  write_project("${dir}" LIBRARY PROPERTIES "<WheelgenCount>3</WheelgenCount>
    <AnalysisMode>All</AnalysisMode>
    <AnalysisLevel>latest-all</AnalysisLevel>
    <EnforceCodeStyleInBuild>true</EnforceCodeStyleInBuild>
    <TreatWarningsAsErrors>true</TreatWarningsAsErrors>"
    HALF analyzed_half)
  build("${dir}")
  expect("AnalysisMode All" "${dir}" SUCCEEDS)

elseif(GROUP STREQUAL "settings")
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

elseif(GROUP STREQUAL "nonroot")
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
  # First over the cache as the restore left it (the executable is root's alone: nobody gets a
  # copy of its own), then after root made the executable everyone's (nobody runs it as it is).
  foreach(round IN ITEMS restored everyones)
    if(round STREQUAL "everyones")
      execute_process(COMMAND chmod a+x "${tool}")
    endif()
    set(user_dir "${base}/nobody ${round}")
    write_project("${user_dir}" PROPERTIES "<WheelgenCount>3</WheelgenCount>")
    execute_process(COMMAND chown -R nobody "${user_dir}" "${home}")
    execute_process(COMMAND "${RUNUSER}" -u nobody -- env "HOME=${home}" "DOTNET_CLI_HOME=${home}" "NUGET_PACKAGES=${cache}"
        "${DOTNET}" build ${dotnet_flags} -v minimal
      WORKING_DIRECTORY "${user_dir}" OUTPUT_VARIABLE OUT ERROR_VARIABLE OUT RESULT_VARIABLE STATUS)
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
  execute_process(COMMAND find "${cache}" -user nobody OUTPUT_VARIABLE owned)
  file(REMOVE_RECURSE "${base}")
  if(owned)
    fail("nobody wrote into root's package cache: ${owned}")
  endif()

elseif(GROUP STREQUAL "concurrent")
  # Four builds of one project at once, as an IDE and a command line may run them, five times over
  # (the shared temporary file of earlier versions failed about one such round in two),
  # each with another spelling of count 8 so that each finds the table out of date.
  set(dir "${root}/shared")
  write_project("${dir}" PLAIN PROPERTIES "<WheelgenCount>8</WheelgenCount>")
  run_dotnet("${dir}" OUT STATUS restore -nologo -v quiet)
  set(spellings 8 08 0x8 " 8 ")
  foreach(round 1 2 3 4 5)
    set(commands "")
    set(index 0)
    foreach(spelling IN LISTS spellings)
      math(EXPR index "${index} + 1")
      list(APPEND commands COMMAND "${DOTNET}" build ${dotnet_flags} -v minimal --no-restore
        -t:WheelgenGenerate "-p:WheelgenCount=${spelling}" "-flp:logfile=${WORK_DIR}/build${index}.log")
    endforeach()
    execute_process(${commands} WORKING_DIRECTORY "${dir}" RESULTS_VARIABLE results OUTPUT_QUIET ERROR_QUIET)
    set(index 0)
    foreach(result IN LISTS results)
      math(EXPR index "${index} + 1")
      if(NOT result EQUAL 0)
        file(READ "${WORK_DIR}/build${index}.log" log)
        fail("round ${round}: concurrent build ${index} failed (${result}):\n${log}")
      endif()
    endforeach()
  endforeach()
  # The table is whole: wheelgen's own text behind the header, and no temporary file is left.
  file(GLOB tool "${WORK_DIR}/nuget-packages/wheelgen.tools/${VERSION}/tools/*-x64/wheelgen")
  execute_process(COMMAND "${tool}" 8 OUTPUT_VARIABLE direct RESULT_VARIABLE result)
  expect_table("after the concurrent builds" "${dir}/${table_in_obj}" "${direct}")
  file(GLOB left "${dir}/obj/Debug/net10.0/*.tmp")
  if(left)
    fail("temporary files left: ${left}")
  endif()

elseif(GROUP STREQUAL "note")
  # The warning on count 8's table of 1,658,880 (the product of p - 1 over its base primes) gaps,
  # seen under the terminal logger on a terminal; the compiler itself is skipped to save its minute.
  find_program(SCRIPT script)
  if(NOT SCRIPT)
    message(FATAL_ERROR "script (util-linux) is needed for a pseudo-terminal")
  endif()
  foreach(count IN ITEMS 0x8 7)
    set(dir "${root}/note${count}")
    write_project("${dir}" LIBRARY PROPERTIES "<WheelgenCount>${count}</WheelgenCount>")
    run_dotnet("${dir}" OUT STATUS restore -nologo -v quiet)
    # Only a first build: with the compiler skipped nothing is ever up to date.
    foreach(build IN ITEMS first)
      execute_process(COMMAND "${SCRIPT}" -qec "${DOTNET} build -nologo -tl:on --no-restore -nodeReuse:false -p:SkipCompilerExecution=true -p:CopyBuildOutputToOutputDirectory=false" /dev/null
        WORKING_DIRECTORY "${dir}" OUTPUT_VARIABLE OUT ERROR_VARIABLE OUT RESULT_VARIABLE STATUS)
      # Drop the terminal controls between the words.
      string(ASCII 27 esc)
      string(ASCII 7 bell)
      string(REGEX REPLACE "${esc}\\[[0-9;?]*[A-Za-z=>]|${esc}\\][^${bell}${esc}]*(${bell}|${esc}\\\\)|${esc}[=>]" "" OUT "${OUT}")
      string(REGEX REPLACE "[\r\n]+" "\n" OUT "${OUT}")
      if(count STREQUAL "0x8" AND build STREQUAL "first")
        expect("count ${count}, ${build} build" "${dir}" SUCCEEDS MATCHES "warning WHEELGEN008: the table of wheelgen 0x8 holds 1658880 gaps")
      else()
        expect("count ${count}, ${build} build" "${dir}" SUCCEEDS NOT_MATCHES "WHEELGEN008")
      endif()
    endforeach()
  endforeach()

elseif(GROUP STREQUAL "layout")
  # The example's library holds the table and its accessors; the program only references it.
  set(app "${root}/csharp-sieve-library")
  file(COPY "${EXAMPLES}/csharp-sieve-library/" DESTINATION "${app}" PATTERN bin EXCLUDE PATTERN obj EXCLUDE PATTERN nuget.config EXCLUDE)
  file(WRITE "${app}/nuget.config" "${nuget_config}")
  set(count_arg -p:WheelgenCount=5)
  build("${app}/App" ${count_arg})
  if(NOT STATUS EQUAL 0 OR NOT OUT MATCHES "wheelgen 5 -> ")
    message(FATAL_ERROR "the library layout did not build (${STATUS}):\n${OUT}")
  endif()
  execute_process(COMMAND "${DOTNET}" "${app}/App/bin/Debug/net10.0/csharp-sieve.dll" 1000000 OUTPUT_VARIABLE printed RESULT_VARIABLE result)
  if(NOT printed MATCHES "^pi\\(1000000\\) = 78498")
    fail("the library layout's program printed \"${printed}\" (${result}), not pi(1000000) = 78498")
  endif()
  set(library "${app}/Table/obj/Debug/net10.0/Velmora.Table.dll")
  set(program "${app}/App/obj/Debug/net10.0/csharp-sieve.dll")
  file(TIMESTAMP "${library}" library_before "%s")
  file(TIMESTAMP "${program}" program_before "%s")
  execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.1)
  file(APPEND "${app}/App/Program.cs" "// an edit of the program\n")
  build("${app}/App" ${count_arg})
  file(TIMESTAMP "${library}" library_after "%s")
  file(TIMESTAMP "${program}" program_after "%s")
  if(NOT STATUS EQUAL 0 OR OUT MATCHES "wheelgen 5 -> ")
    fail("the build after an edit of the program failed (${STATUS}) or ran wheelgen:\n${OUT}")
  endif()
  if(NOT library_before STREQUAL library_after)
    fail("an edit of the program compiled the table's library again")
  endif()
  if(program_before STREQUAL program_after)
    fail("an edit of the program did not compile the program again")
  endif()
else()
  message(FATAL_ERROR "no group ${GROUP}")
endif()

if(failures)
  message(FATAL_ERROR "Wheelgen.Tools, ${GROUP}:${failures}")
endif()
message("Wheelgen.Tools, ${GROUP}: every case as expected")
