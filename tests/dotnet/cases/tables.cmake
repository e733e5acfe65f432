# Wheelgen.Tools in fresh projects: what the task takes for a table. A WheelgenPath that prints a
# given text stands for wheelgen; each row is such a text, derived from count 3's table, and what
# the build must make of it. Then an executable that floods its standard error.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

set(dir "${root}/tables")
write_project("${dir}" PROPERTIES "<WheelgenCount>3</WheelgenCount>")
run_dotnet("${dir}" OUT STATUS restore -nologo -v quiet)

# Replaces FROM by TO in count 3's text, into the variable NAME; FROM must occur.
function(variant name from to)
  string(FIND "${count_3_text}" "${from}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "no \"${from}\" in count 3's text")
  endif()
  string(REPLACE "${from}" "${to}" text "${count_3_text}")
  set(${name} "${text}" PARENT_SCOPE)
endfunction()

set(whole "${count_3_text}")
set(before_opening "x${count_3_text}")
set(line_before "hello\n${count_3_text}")
string(REPLACE "\t}\n}\n\n" "" no_closing "${count_3_text}")
string(REPLACE "\t}\n}\n\n" "\t}\n" half_closing "${count_3_text}")
set(after_closing "${count_3_text}more\n")
variant(minus "{4,2,4,2," "{4,-2,4,2,")
variant(minus_first "{4,2,4,2," "{-4,2,4,2,")
variant(letter "4,6,2,6}" "4,6,2,x}")
variant(blank "4,6,2,6}" "4, 6,2,6}")
variant(empty_gap "4,6,2,6}" "4,,6,2,6}")
variant(wrong_sum "4,6,2,6}" "4,6,2,8}")
variant(broken_primes "{2,3,5}" "{2;3,5}")
variant(broken_sum "= 30;" "= 3O;")
variant(no_first "= 7;" "= ;")
variant(broken_line "\t\tprotected const long first_number" "\t\tprotected const int first_number")
# 2,000,000 gaps of 1 are the largest table accepted (README: more than 2,000,000 are refused).
string(REPEAT "1," 1999999 ones)
variant(two_million "4,2,4,2,4,6,2,6};" "${ones}1};")
string(REPLACE "= 30;" "= 2000000;" two_million "${two_million}")
variant(two_million_one "4,2,4,2,4,6,2,6};" "${ones}1,1};")
string(REPLACE "= 30;" "= 2000001;" two_million_one "${two_million_one}")
set(ones "")
# No wheel however the rest agrees: a gap of 0, leading zeros, a base prime below 2, numbers past
# int's range (the gaps still adding up to period_sum), a comma after a single number.
variant(zero_gap "{4,2,4,2," "{0,4,2,4,2,")
variant(leading_zero "{4,2,4,2," "{04,2,4,2,")
variant(base_prime_one "{2,3,5}" "{1,2,3,5}")
variant(past_int "{4,2,4,2,4,6,2,6}" "{3000000000}")
string(REPLACE "= 30;" "= 3000000000;" past_int "${past_int}")
variant(comma_first "= 7;" "= 7,11;")

# variable holding the text | the gaps, or ERROR: the expected output regex
set(rows
  "whole|8"
  "two_million|2000000"
  "before_opening|error WHEELGEN005: [^\n]* printed no wheel table for the count 3: its output begins \"xnamespace Velmora\""
  "line_before|error WHEELGEN005: [^\n]*: its output begins \"hello\""
  "no_closing|error WHEELGEN005: [^\n]*: its output breaks off in line 9"
  "half_closing|error WHEELGEN005: [^\n]*: its output breaks off in line 10"
  "after_closing|error WHEELGEN005: [^\n]*: more follows its closing brace in line 12"
  "minus|error WHEELGEN005: [^\n]*: line 5 is not as wheelgen writes it: \"..protected static readonly int.. period = .4,-\""
  "minus_first|error WHEELGEN005: [^\n]*: line 5 is not as wheelgen writes it: \"[^\n]*period = .-\""
  "letter|error WHEELGEN005: [^\n]*: line 5 is not as wheelgen writes it: \"[^\n]*4,6,2,x\""
  "blank|error WHEELGEN005: [^\n]*: line 5 is not as wheelgen writes it: \"[^\n]*4, \""
  "empty_gap|error WHEELGEN005: [^\n]*: line 5 is not as wheelgen writes it: \"[^\n]*4,,\""
  "wrong_sum|error WHEELGEN005: [^\n]*: its gaps add up to 32, not to its period_sum of 30"
  "broken_primes|error WHEELGEN005: [^\n]*: line 6 is not as wheelgen writes it"
  "broken_sum|error WHEELGEN005: [^\n]*: line 7 is not as wheelgen writes it"
  "no_first|error WHEELGEN005: [^\n]*: line 8 is not as wheelgen writes it"
  "broken_line|error WHEELGEN005: [^\n]*: line 8 is not as wheelgen writes it"
  "two_million_one|error WHEELGEN004: the table of wheelgen 3 holds 2,000,001 gaps"
  "zero_gap|error WHEELGEN005: [^\n]*: line 5 holds a gap of 0"
  "leading_zero|error WHEELGEN005: [^\n]*: line 5 holds a number with a leading zero"
  "base_prime_one|error WHEELGEN005: [^\n]*: line 6 holds a base prime of 1"
  "past_int|error WHEELGEN005: [^\n]*: line 5 holds 3,000,000,000, past the 2,147,483,647 that a C# int holds"
  "comma_first|error WHEELGEN005: [^\n]*: line 8 is not as wheelgen writes it")
set(table "${dir}/${table_in_obj}")
set(gaps_file "${dir}/obj/Debug/net10.0/VelmoraTable.wheelgen.gaps")
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 expected)
  # Each text its own executable, so that each row finds the table out of date.
  file(WRITE "${root}/${name}.txt" "${${name}}")
  file(WRITE "${root}/print-${name}" "#!/bin/sh\ncat '${root}/${name}.txt'\n")
  file(CHMOD "${root}/print-${name}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set(before "none")
  if(EXISTS "${table}")
    file(SHA256 "${table}" before)
  endif()
  run_dotnet("${dir}" OUT STATUS msbuild ${dotnet_flags} -v minimal -clp:ForceNoAlign -t:WheelgenGenerate
    "-p:WheelgenPath=${root}/print-${name}")
  if(expected MATCHES "^[0-9]+$")
    expect("${name}" "${dir}" SUCCEEDS NOT_MATCHES "WHEELGEN")
    set(gaps "none")
    if(EXISTS "${gaps_file}")
      file(READ "${gaps_file}" gaps)
      string(STRIP "${gaps}" gaps)
    endif()
    if(NOT gaps STREQUAL expected)
      fail("${name}: the table was taken with ${gaps} gaps, not ${expected}")
    endif()
    if(name STREQUAL "whole")
      expect_table("${name}" "${table}" "${count_3_text}")
    endif()
  else()
    expect("${name}" "${dir}" FAILS MATCHES "${expected}" NOT_MATCHES "MSB4018;CS0266")
    # The failed build wrote no table: the last good one is as it was.
    set(after "none")
    if(EXISTS "${table}")
      file(SHA256 "${table}" after)
    endif()
    if(NOT after STREQUAL before)
      fail("${name}: the failed build changed the table ${table}")
    endif()
    file(GLOB left "${dir}/obj/Debug/net10.0/*.tmp")
    if(left)
      fail("${name}: temporary files left: ${left}")
    endif()
  endif()
  file(REMOVE "${root}/${name}.txt")
endforeach()

# 50 MB on standard error: the error holds its start and says how much more there was, once.
file(WRITE "${root}/floods-stderr" "#!/bin/sh\nhead -c 50000000 /dev/zero | tr '\\0' e >&2\nexit 1\n")
file(CHMOD "${root}/floods-stderr" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
run_dotnet("${dir}" OUT STATUS msbuild ${dotnet_flags} -v minimal -clp:ForceNoAlign -t:WheelgenGenerate
  "-p:WheelgenPath=${root}/floods-stderr")
string(LENGTH "${OUT}" length)
string(REGEX MATCHALL "error WHEELGEN001: e+ .and 49,998,000 more characters on its standard error." errors "${OUT}")
list(LENGTH errors reported)
if(STATUS EQUAL 0 OR length GREATER 20000 OR reported EQUAL 0)
  string(SUBSTRING "${OUT}" 0 3000 start)
  fail("50 MB on standard error: status ${STATUS}, ${length} characters of output, ${reported} errors that say what was cut:\n${start}")
endif()

report_cases()
