# Wheelgen.Tools in fresh projects: the public half it generates beside the table
# (VelmoraTable.Api.g.cs). It compiles under every analyzer with warnings as errors and at C# 7.3,
# in a single project and in the library layout; two programs' internal tables meet in one
# program; WheelgenApi=false leaves a project its own half; a framework without spans and a
# Wheelgen.Wheel too old get warnings and the members they allow; the half follows the
# references, the output folder and clean; the table file stays wheelgen's text.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")
require_inputs(FRAMEWORK_PACKAGES)

if(NOT EXISTS "${FEED}/Wheelgen.Wheel.${VERSION}.nupkg")
  message(FATAL_ERROR "${FEED}/Wheelgen.Wheel.${VERSION}.nupkg is missing: build the target nuget first")
endif()

# The package versions this build packed, and the half's file beside the table.
set(tools_reference "<PackageReference Include=\"Wheelgen.Tools\" Version=\"${VERSION}\" PrivateAssets=\"all\" />")
set(wheel_reference "<PackageReference Include=\"Wheelgen.Wheel\" Version=\"${VERSION}\" />")
set(half_in_obj "obj/Debug/net10.0/VelmoraTable.Api.g.cs")
# Every rule of every analyzer, code style enforced, documentation demanded, warnings as errors.
set(strict "<AnalysisMode>All</AnalysisMode>
    <AnalysisLevel>latest-all</AnalysisLevel>
    <EnforceCodeStyleInBuild>true</EnforceCodeStyleInBuild>
    <GenerateDocumentationFile>true</GenerateDocumentationFile>
    <TreatWarningsAsErrors>true</TreatWarningsAsErrors>")
set(public_half "namespace Velmora\n{\n    public partial class VelmoraTable { }\n}\n")
set(internal_half "namespace Velmora\n{\n    partial class VelmoraTable { }\n}\n")

# Writes the project file PATH (its folder gets the nuget.config): OUTPUT is Exe or Library,
# PROPERTIES and ITEMS go into its property and item groups.
function(write_csproj path)
  cmake_parse_arguments(P "" "OUTPUT;FRAMEWORK;PROPERTIES;ITEMS" "" ${ARGN})
  if(NOT P_FRAMEWORK)
    set(P_FRAMEWORK net10.0)
  endif()
  get_filename_component(folder "${path}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(WRITE "${path}" "<Project Sdk=\"Microsoft.NET.Sdk\">
  <PropertyGroup>
    <OutputType>${P_OUTPUT}</OutputType>
    <TargetFramework>${P_FRAMEWORK}</TargetFramework>
    ${P_PROPERTIES}
  </PropertyGroup>
  <ItemGroup>
    ${P_ITEMS}
  </ItemGroup>
</Project>
")
  file(WRITE "${folder}/nuget.config" "${nuget_config}")
endfunction()

# Checks that the half FILE holds every regex of HAS and none of LACKS.
function(expect_half label file)
  cmake_parse_arguments(H "" "" "HAS;LACKS" ${ARGN})
  if(NOT EXISTS "${file}")
    fail("${label}: no half ${file}")
    set(failures "${failures}" PARENT_SCOPE)
    return()
  endif()
  file(READ "${file}" half)
  foreach(regex IN LISTS H_HAS)
    if(NOT half MATCHES "${regex}")
      fail("${label}: the half has no \"${regex}\":\n${half}")
    endif()
  endforeach()
  foreach(regex IN LISTS H_LACKS)
    if(half MATCHES "${regex}")
      fail("${label}: the half has \"${regex}\":\n${half}")
    endif()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()
set(with_spans "ReadOnlySpan<int> Period => period;" "ReadOnlySpan<int> BasePrimes => base_primes;")
set(with_consts "public const long PeriodSum = period_sum;" "public const long FirstNumber = first_number;")
set(with_wheel "public static global::Wheelgen.Wheel Wheel => ")

# Runs the program DLL and checks that it printed EXPECTED (its lines joined by "|").
function(expect_run label dll expected)
  execute_process(COMMAND "${DOTNET}" "${dll}" OUTPUT_VARIABLE printed ERROR_VARIABLE printed RESULT_VARIABLE result)
  string(STRIP "${printed}" printed)
  string(REPLACE "\n" "|" printed "${printed}")
  if(NOT result EQUAL 0 OR NOT printed STREQUAL "${expected}")
    fail("${label}: the program printed \"${printed}\" (status ${result}), not \"${expected}\"")
    set(failures "${failures}" PARENT_SCOPE)
  endif()
endfunction()

# A program that prints what the half gives of the wheel of 2, 3 and 5: the cycle's length, the
# third base prime, the sum, the first number and the candidate of index 1, from a table in its
# own project (Velmora.VelmoraTable) or in a library. C# 7.3, and quiet under every analyzer.
set(wheel_of_3_program "namespace App
{
    internal static class Program
    {
        private static void Main()
        {
            System.Console.WriteLine(string.Join(\" \", new object[]
            {
                Velmora.VelmoraTable.Period.Length, Velmora.VelmoraTable.BasePrimes[2],
                Velmora.VelmoraTable.PeriodSum, Velmora.VelmoraTable.FirstNumber,
                Velmora.VelmoraTable.Wheel.NumberAt(1),
            }));
        }
    }
}
")
# 8 gaps (the product of p - 1), 5, 30 (the product of p), 7, and 11, the candidate after 7.
set(wheel_of_3_prints "8 5 30 7 11")

# The library layout: the table's library makes the class public with the empty half alone and
# builds under every analyzer; the program reads the half through it, Wheel included (the
# library's Wheelgen.Wheel flows on to it).
set(dir "${root}/layout")
write_csproj("${dir}/Table/Table.csproj" OUTPUT Library
  PROPERTIES "<WheelgenCount>3</WheelgenCount>\n    <Nullable>enable</Nullable>\n    ${strict}"
  ITEMS "${tools_reference}\n    ${wheel_reference}")
file(WRITE "${dir}/Table/VelmoraTable.cs" "${public_half}")
write_csproj("${dir}/App/App.csproj" OUTPUT Exe
  ITEMS "<ProjectReference Include=\"../Table/Table.csproj\" />")
file(WRITE "${dir}/App/Program.cs" "${wheel_of_3_program}")
build("${dir}/App" -warnaserror)
expect("the library layout under every analyzer" "${dir}/App" SUCCEEDS MATCHES "wheelgen 3 -> ")
expect_run("the library layout" "${dir}/App/bin/Debug/net10.0/App.dll" "${wheel_of_3_prints}")
expect_table("the library layout's table" "${dir}/Table/${table_in_obj}" "${count_3_text}")
expect_half("the library layout's half" "${dir}/Table/${half_in_obj}"
  HAS ${with_spans} ${with_consts} "${with_wheel}" "GeneratedCode\\(\"Wheelgen.Tools\", \"${VERSION}\"\\)"
  LACKS "public partial|internal partial|#pragma|#nullable")

# A single project, every analyzer on: with no half of its own (the class internal), with an empty
# internal half, and at C# 7.3.
foreach(case IN ITEMS "no half" "internal half" "C# 7.3")
  string(REPLACE " " "-" name "${case}")
  string(REPLACE "#" "sharp" name "${name}")
  set(dir "${root}/single-${name}")
  set(properties "<WheelgenCount>3</WheelgenCount>\n    ${strict}")
  if(case STREQUAL "C# 7.3")
    string(APPEND properties "\n    <LangVersion>7.3</LangVersion>")
  else()
    string(APPEND properties "\n    <Nullable>enable</Nullable>")
  endif()
  write_csproj("${dir}/App.csproj" OUTPUT Exe PROPERTIES "${properties}" ITEMS "${tools_reference}\n    ${wheel_reference}")
  file(WRITE "${dir}/Program.cs" "${wheel_of_3_program}")
  if(case STREQUAL "internal half")
    file(WRITE "${dir}/VelmoraTable.cs" "${internal_half}")
  endif()
  build("${dir}" -warnaserror)
  expect("a single project, ${case}, under every analyzer" "${dir}" SUCCEEDS)
  expect_run("a single project, ${case}" "${dir}/bin/Debug/net10.0/App.dll" "${wheel_of_3_prints}")
endforeach()

# Two libraries with internal tables of counts 3 and 5, each showing its own through a class of
# its own name, in one program: the two Velmora.VelmoraTable never meet.
set(dir "${root}/two-tables")
foreach(library IN ITEMS "Three 3" "Five 5")
  separate_arguments(library)
  list(GET library 0 name)
  list(GET library 1 count)
  write_csproj("${dir}/${name}/${name}.csproj" OUTPUT Library
    PROPERTIES "<WheelgenCount>${count}</WheelgenCount>\n    ${strict}"
    ITEMS "${tools_reference}\n    ${wheel_reference}")
  file(WRITE "${dir}/${name}/${name}.cs" "namespace ${name}
{
    /// <summary>The wheel of the first ${count} primes.</summary>
    public static class Wheel${name}
    {
        /// <summary>Gets the number of gaps in one turn.</summary>
        public static int CycleLength => Velmora.VelmoraTable.Period.Length;

        /// <summary>Gets the third candidate.</summary>
        public static long ThirdCandidate => Velmora.VelmoraTable.Wheel.NumberAt(2);
    }
}
")
endforeach()
write_csproj("${dir}/App/App.csproj" OUTPUT Exe
  ITEMS "<ProjectReference Include=\"../Three/Three.csproj\" />\n    <ProjectReference Include=\"../Five/Five.csproj\" />")
file(WRITE "${dir}/App/Program.cs" "System.Console.WriteLine($\"{Three.WheelThree.CycleLength} {Five.WheelFive.CycleLength} {Three.WheelThree.ThirdCandidate} {Five.WheelFive.ThirdCandidate}\");\n")
build("${dir}/App" -warnaserror)
expect("two internal tables in one program" "${dir}/App" SUCCEEDS)
# 8 and 480 gaps; the third candidates are 13 (after 7 and 11) and 19 (after 13 and 17).
expect_run("two internal tables in one program" "${dir}/App/bin/Debug/net10.0/App.dll" "8 480 13 19")

# WheelgenApi=false: a project with a half of its own under the generated names, as 0.3 had them.
# Generated beside it, the names collide; turned off, the half written earlier goes.
set(own_half "namespace Velmora\n{\n    public partial class VelmoraTable\n    {\n        public static System.ReadOnlySpan<int> Period => period;\n        public static System.ReadOnlySpan<int> BasePrimes => base_primes;\n        public const long PeriodSum = period_sum;\n        public const long FirstNumber = first_number;\n        public static int CycleLength => period.Length;\n    }\n}\n")
set(dir "${root}/api-off")
write_project("${dir}" PROPERTIES "<WheelgenCount>3</WheelgenCount>")
build("${dir}")
expect("the half generated" "${dir}" SUCCEEDS)
expect_half("the half generated" "${dir}/${half_in_obj}" HAS ${with_spans} ${with_consts} LACKS "${with_wheel}")
file(WRITE "${dir}/VelmoraTable.cs" "${own_half}")
build("${dir}")
expect("a half of its own beside the generated one" "${dir}" FAILS MATCHES "error CS0102: [^\n]*'Period'")
build("${dir}" -p:WheelgenApi=false)
expect("WheelgenApi=false" "${dir}" SUCCEEDS)
expect_prints("WheelgenApi=false" "${dir}" 8)
if(EXISTS "${dir}/${half_in_obj}")
  fail("WheelgenApi=false left the half generated earlier")
endif()
# Off with the half inside the project folder, where the SDK's **/*.cs would find one left behind.
file(WRITE "${dir}/VelmoraTable.cs" "${user_half}")
build("${dir}" -p:WheelgenOutputPath=generated/)
expect("the half in generated/" "${dir}" SUCCEEDS)
file(WRITE "${dir}/VelmoraTable.cs" "${own_half}")
build("${dir}" -p:WheelgenOutputPath=generated/ -p:WheelgenApi=false)
expect("WheelgenApi=false with the half in generated/" "${dir}" SUCCEEDS NOT_MATCHES "CS0102")
if(EXISTS "${dir}/generated/VelmoraTable.Api.g.cs")
  fail("WheelgenApi=false left the half generated earlier in generated/")
endif()

# .NET Standard 2.0 without System.Memory has no spans: the half leaves out Period and BasePrimes,
# warns, naming the framework, and the rest compiles. Its targeting package comes from the
# package folder of the task's own build.
set(dir "${root}/netstandard")
write_csproj("${dir}/App.csproj" OUTPUT Library FRAMEWORK netstandard2.0
  PROPERTIES "<WheelgenCount>3</WheelgenCount>\n    <GenerateDocumentationFile>true</GenerateDocumentationFile>"
  ITEMS "${tools_reference}")
file(WRITE "${dir}/VelmoraTable.cs" "namespace Velmora\n{\n    /// <summary>The sum of a turn.</summary>\n    public static class Turn\n    {\n        /// <summary>Gets it.</summary>\n        public static long Sum => VelmoraTable.PeriodSum;\n    }\n}\n")
string(REPLACE "<clear />" "<clear />\n    <add key=\"framework\" value=\"${FRAMEWORK_PACKAGES}\" />" netstandard_config "${nuget_config}")
file(WRITE "${dir}/nuget.config" "${netstandard_config}")
build("${dir}")
expect("netstandard2.0 without System.Memory" "${dir}" SUCCEEDS
  MATCHES "warning WHEELGEN011: the target framework netstandard2.0 has no System.ReadOnlySpan<int>[^\n]*leaves out Period and BasePrimes")
expect_half("netstandard2.0 without System.Memory" "${dir}/obj/Debug/netstandard2.0/VelmoraTable.Api.g.cs"
  HAS ${with_consts} LACKS "ReadOnlySpan" "${with_wheel}")
# With Wheelgen.Wheel, whose .NET Standard 2.0 build brings System.Memory, the same library has
# every member and no warning.
file(READ "${dir}/App.csproj" text)
string(REPLACE "${tools_reference}" "${tools_reference}\n    ${wheel_reference}" text "${text}")
file(WRITE "${dir}/App.csproj" "${text}")
build("${dir}")
expect("netstandard2.0 with Wheelgen.Wheel" "${dir}" SUCCEEDS NOT_MATCHES "WHEELGEN01")
expect_half("netstandard2.0 with Wheelgen.Wheel" "${dir}/obj/Debug/netstandard2.0/VelmoraTable.Api.g.cs"
  HAS ${with_spans} ${with_consts} "${with_wheel}")

# A stand-in Wheelgen.Wheel of a given version, whose constructor says that it ran.
function(write_fake_wheel folder version)
  write_csproj("${folder}/Wheelgen.Wheel.csproj" OUTPUT Library PROPERTIES "<Version>${version}</Version>")
  file(WRITE "${folder}/Wheel.cs" "namespace Wheelgen
{
    public sealed class Wheel
    {
        public Wheel(System.ReadOnlySpan<int> period, long firstNumber)
        {
            System.Console.WriteLine(\"wheel made\");
            CycleLength = period.Length;
        }

        public int CycleLength { get; }
    }
}
")
endfunction()
write_fake_wheel("${root}/wheel-0.1.0" 0.1.0)
write_fake_wheel("${root}/wheel-9.0.0" 9.0.0)

# The half follows the references: none, then a Wheelgen.Wheel older than the half needs (a warning
# naming both versions, and no Wheel), then a newer one reached through another library. Reading
# Period makes no wheel; the first read of Wheel makes it, once.
set(dir "${root}/references")
set(lazy_program "System.Console.WriteLine(Velmora.VelmoraTable.Period.Length);\nSystem.Console.WriteLine(\"read\");\nSystem.Console.WriteLine(Velmora.VelmoraTable.Wheel.CycleLength + Velmora.VelmoraTable.Wheel.CycleLength);\n")
write_project("${dir}" PROPERTIES "<WheelgenCount>3</WheelgenCount>")
build("${dir}")
expect("no Wheelgen.Wheel" "${dir}" SUCCEEDS NOT_MATCHES "WHEELGEN01")
expect_half("no Wheelgen.Wheel" "${dir}/${half_in_obj}" HAS ${with_spans} LACKS "${with_wheel}")
file(TIMESTAMP "${dir}/${half_in_obj}" half_time "%s")
execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.1)
build("${dir}")
file(TIMESTAMP "${dir}/${half_in_obj}" half_time_again "%s")
if(NOT half_time STREQUAL half_time_again)
  fail("an unchanged build wrote the half again")
endif()
file(READ "${dir}/App.csproj" plain_project)
string(REPLACE "</ItemGroup>" "  <ProjectReference Include=\"../wheel-0.1.0/Wheelgen.Wheel.csproj\" />\n  </ItemGroup>" text "${plain_project}")
file(WRITE "${dir}/App.csproj" "${text}")
build("${dir}")
expect("Wheelgen.Wheel 0.1.0" "${dir}" SUCCEEDS
  MATCHES "warning WHEELGEN012: this project references Wheelgen.Wheel 0.1.0, and the Wheel property that Wheelgen.Tools ${VERSION} generates needs Wheelgen.Wheel 0.4.0 or later")
expect_half("Wheelgen.Wheel 0.1.0" "${dir}/${half_in_obj}" HAS ${with_spans} LACKS "${with_wheel}")
set(library "${root}/uses-wheel")
write_csproj("${library}/Uses.csproj" OUTPUT Library ITEMS "<ProjectReference Include=\"../wheel-9.0.0/Wheelgen.Wheel.csproj\" />")
file(WRITE "${library}/Uses.cs" "public static class Uses { }\n")
string(REPLACE "</ItemGroup>" "  <ProjectReference Include=\"../uses-wheel/Uses.csproj\" />\n  </ItemGroup>" text "${plain_project}")
file(WRITE "${dir}/App.csproj" "${text}")
file(WRITE "${dir}/Program.cs" "${lazy_program}")
build("${dir}")
expect("Wheelgen.Wheel 9.0.0 through a library" "${dir}" SUCCEEDS NOT_MATCHES "WHEELGEN01")
expect_half("Wheelgen.Wheel 9.0.0 through a library" "${dir}/${half_in_obj}" HAS ${with_spans} "${with_wheel}")
expect_run("the wheel made on its first read" "${dir}/bin/Debug/net10.0/App.dll" "8|read|wheel made|16")
# The reference gone, the Wheel goes with it.
file(WRITE "${dir}/App.csproj" "${plain_project}")
file(WRITE "${dir}/Program.cs" "${program}")
build("${dir}")
expect("Wheelgen.Wheel removed" "${dir}" SUCCEEDS)
expect_half("Wheelgen.Wheel removed" "${dir}/${half_in_obj}" LACKS "${with_wheel}")

# The half's files: into WheelgenOutputPath beside the table, out of the old folder when it
# changes, in the list of the build's files, and out with dotnet clean wherever it is.
set(dir "${root}/files")
write_project("${dir}" PROPERTIES "<WheelgenCount>3</WheelgenCount>")
build("${dir}" "-p:WheelgenOutputPath=${root}/elsewhere/")
expect("the half in WheelgenOutputPath" "${dir}" SUCCEEDS)
expect_half("the half in WheelgenOutputPath" "${root}/elsewhere/VelmoraTable.Api.g.cs" HAS ${with_consts})
expect_table("the table beside the half" "${root}/elsewhere/VelmoraTable.g.cs" "${count_3_text}")
if(EXISTS "${dir}/${half_in_obj}")
  fail("with WheelgenOutputPath set, a half is in obj/ too")
endif()
build("${dir}")
expect("back to the default folder" "${dir}" SUCCEEDS)
expect_half("back to the default folder" "${dir}/${half_in_obj}" HAS ${with_consts})
# MSBuild keeps the files written inside the intermediate and output folders alone in its list.
file(STRINGS "${dir}/obj/Debug/net10.0/App.csproj.FileListAbsolute.txt" written)
if(NOT "${dir}/${half_in_obj}" IN_LIST written)
  fail("the half is not among the build's FileWrites:\n${written}")
endif()
if(EXISTS "${root}/elsewhere/VelmoraTable.Api.g.cs")
  fail("the half in the former WheelgenOutputPath was left")
endif()
build("${dir}" "-p:WheelgenOutputPath=${root}/elsewhere/")
run_dotnet("${dir}" OUT STATUS clean ${dotnet_flags} -v minimal "-p:WheelgenOutputPath=${root}/elsewhere/")
file(GLOB left "${root}/elsewhere/*")
if(NOT STATUS EQUAL 0 OR left)
  fail("dotnet clean failed (${STATUS}) or left ${left}")
endif()

report_cases()
