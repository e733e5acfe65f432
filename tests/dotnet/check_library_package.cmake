# The packed Wheelgen.Wheel (PACKAGE, of VERSION), unpacked into WORK_DIR: both targets' assembly
# and documentation, the readme and the licence, and the nuspec's metadata: the MIT licence
# expression, a copyright line, System.Memory as the one dependency and for netstandard2.0 only,
# and release notes in plain text with no "Cut from" paragraph, whose commit is not known yet when
# a version is packed.
include(${CMAKE_CURRENT_LIST_DIR}/../require_inputs.cmake)
require_inputs(PACKAGE VERSION WORK_DIR)
if(NOT EXISTS "${PACKAGE}")
  message(FATAL_ERROR "${PACKAGE} is missing: build the target nuget first")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
file(ARCHIVE_EXTRACT INPUT "${PACKAGE}" DESTINATION "${WORK_DIR}")

set(failures "")
foreach(path IN ITEMS Wheelgen.Wheel.nuspec README.md LICENSE
    lib/net8.0/Wheelgen.Wheel.dll lib/net8.0/Wheelgen.Wheel.xml
    lib/netstandard2.0/Wheelgen.Wheel.dll lib/netstandard2.0/Wheelgen.Wheel.xml)
  if(NOT EXISTS "${WORK_DIR}/${path}")
    string(APPEND failures "\n  ${path} is not in the package")
  endif()
endforeach()

set(nuspec "")
if(EXISTS "${WORK_DIR}/Wheelgen.Wheel.nuspec")
  file(READ "${WORK_DIR}/Wheelgen.Wheel.nuspec" nuspec)
endif()
foreach(element IN ITEMS "<id>Wheelgen.Wheel</id>" "<version>${VERSION}</version>"
    "<license type=\"expression\">MIT</license>" "<readme>README.md</readme>")
  string(FIND "${nuspec}" "${element}" at)
  if(at EQUAL -1)
    string(APPEND failures "\n  the nuspec lacks ${element}")
  endif()
endforeach()
if(NOT nuspec MATCHES "<copyright>Copyright \\(c\\) [0-9]+ [^<]+</copyright>")
  string(APPEND failures "\n  the nuspec has no copyright line")
endif()

# System.Memory for netstandard2.0, nothing for net8.0, and no other dependency.
string(REGEX MATCHALL "<dependency [^>]*>" dependencies "${nuspec}")
string(REGEX MATCH "<group targetFramework=\".NETStandard2.0\">[^/]*<dependency id=\"System.Memory\"" memory "${nuspec}")
string(REGEX MATCH "<group targetFramework=\"net8.0\" />" bare "${nuspec}")
list(LENGTH dependencies how_many)
if(NOT how_many EQUAL 1 OR NOT memory OR NOT bare)
  string(APPEND failures "\n  the dependencies are not System.Memory for netstandard2.0 alone: ${dependencies}")
endif()

string(REGEX MATCH "<releaseNotes>[^<]*</releaseNotes>" notes "${nuspec}")
if(NOT notes)
  string(APPEND failures "\n  the nuspec has no release notes")
elseif(notes MATCHES "Cut from|\\*\\*|`|\n#")
  string(APPEND failures "\n  the release notes hold a \"Cut from\" line or Markdown:\n${notes}")
endif()

if(failures)
  message(FATAL_ERROR "Wheelgen.Wheel ${VERSION}:${failures}")
endif()
message(STATUS "Wheelgen.Wheel ${VERSION}: the package's files and metadata are as expected")
