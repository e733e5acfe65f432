# Wheelgen.Tools in fresh projects: a public table under documentation and analyzer settings with
# warnings as errors.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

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

report_cases()
