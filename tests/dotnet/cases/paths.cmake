# Wheelgen.Tools in fresh projects: folders whose names a shell would read, a count that would
# be a command, and arguments that must arrive as they were written.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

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
foreach(argument IN ITEMS [[a\"b]] [[trailing\]] [[blank and\]] [[blank \\]] [[\\]] [["]] [[two  blanks]] "tab\there" [[x\y\"z"]])
  string(REPLACE "&" "&amp;" xml "${argument}")
  string(REPLACE "<" "&lt;" xml "${xml}")
  file(WRITE "${dir}/Directory.Build.props" "<Project>\n  <PropertyGroup>\n    <WheelgenCount>${xml}</WheelgenCount>\n    <WheelgenPath>${root}/echo-argument</WheelgenPath>\n  </PropertyGroup>\n</Project>\n")
  build("${dir}")
  string(FIND "${OUT}" "error WHEELGEN001: [${argument}]" at)
  if(STATUS EQUAL 0 OR at EQUAL -1)
    fail("the argument [${argument}] did not arrive unchanged (${STATUS}):\n${OUT}")
  endif()
endforeach()

report_cases()
