# The package's Windows half on Windows' own .NET: WheelgenHost.exe (msbuild_host/, the real
# MSBuild engine, self-contained for win-x64, published here first) runs under wine and builds
# projects that import the packed package's props and targets and run WheelgenGenerate, so that
# the package's task starts tools/win-x64/wheelgen.exe. Every project lies in a folder whose name
# has blanks, non-ASCII letters, & and %.
#   cmake -D DOTNET=dotnet -D WINE=wine -D HOST_PROJECT=msbuild_host/WheelgenHost.csproj
#         -D PACKAGE=Wheelgen.Tools.<v>.nupkg -D EXPECTED_TABLE=tests/expected_table.sh
#         -D WORK_DIR=dir -P windows_msbuild.cmake
# Checked: counts 1 to 8 give wheelgen's text byte for byte after the package's header lines
# (EXPECTED_TABLE, a second method), and compile with Roslyn on the same runtime into a cycle
# of the right length and sum; a bad count gives WHEELGEN001 with wheelgen.exe's own line
# (the package's linux-x64 wheelgen's text for the same argument), count 9 WHEELGEN004, a
# WheelgenPath that names nothing WHEELGEN002; counts spelled with blanks, quotes and backslashes
# reach wheelgen.exe as written; two builds of one project at once both succeed. A build in which
# wine itself failed to start wheelgen.exe ("Internal error") is built once more, and says so.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../require_inputs.cmake)
require_inputs(DOTNET WINE HOST_PROJECT PACKAGE EXPECTED_TABLE WORK_DIR)

# The host, restored from the registry into a package folder of this test's own.
string(TIMESTAMP publish_started "%s")
set(host_dir "${WORK_DIR}/host")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "NUGET_PACKAGES=${host_dir}/nuget-packages"
                  "${DOTNET}" publish "${HOST_PROJECT}" -c Release -nologo -v quiet -nodeReuse:false
                  -p:UseSharedCompilation=false "-p:BaseIntermediateOutputPath=${host_dir}/obj/"
                  "-p:BaseOutputPath=${host_dir}/build/" -o "${host_dir}/bin"
                OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "publishing WheelgenHost failed (${status}):\n${out}")
endif()
set(HOST "${host_dir}/bin/WheelgenHost.exe")
string(TIMESTAMP publish_ended "%s")
math(EXPR seconds "${publish_ended} - ${publish_started}")
message("WheelgenHost published in ${seconds} s")

# Failures are gathered in a global property, so that the checks may call fail() from functions.
function(fail text)
  set_property(GLOBAL APPEND_STRING PROPERTY failures "\n  ${text}")
endfunction()

# Windows' name of a path here: wine maps drive Z: to the root.
function(windows_path out path)
  string(REPLACE "/" "\\" path "${path}")
  set(${out} "Z:${path}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}/package" "${WORK_DIR}/projects" "${WORK_DIR}/logs")
file(MAKE_DIRECTORY "${WORK_DIR}/logs")
file(ARCHIVE_EXTRACT INPUT "${PACKAGE}" DESTINATION "${WORK_DIR}/package")
windows_path(package "${WORK_DIR}/package")
# The package's own wheelgen for this machine words the failure lines that wheelgen.exe must give.
set(NATIVE "${WORK_DIR}/package/tools/linux-x64/wheelgen")
file(CHMOD "${NATIVE}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# A wine prefix of this test's own, and a wine server that outlives each run by 30 s: the services
# that wine starts with its first program then start once, on no stream of ours (they would hold a
# pipe open for seconds after every run).
set(ENV{WINEDEBUG} -all)
set(ENV{WINEPREFIX} "${WORK_DIR}/wine-prefix")
get_filename_component(wine_dir "${WINE}" DIRECTORY)
find_program(WINESERVER NAMES wineserver wineserver64 HINTS "${wine_dir}" /usr/lib/wine)
if(WINESERVER)
  execute_process(COMMAND "${WINESERVER}" -p30 INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null)
endif()
execute_process(COMMAND "${WINE}" wineboot --init INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null
                TIMEOUT 300)

# The parent folder of every project.
set(root "${WORK_DIR}/projects/Wheel Gen ünï素 & 100% x")

# Writes the project ID in FOLDER (below root) with the count COUNT (as XML text) and the further
# properties ARGN; sets <ID>_project and <ID>_obj to its file's Windows path and its obj/ here.
function(write_project id folder count)
  set(dir "${root}/${folder}")
  file(MAKE_DIRECTORY "${dir}")
  string(REPLACE "&" "&amp;" count "${count}")
  string(REPLACE "<" "&lt;" count "${count}")
  string(JOIN "\n    " extra ${ARGN})
  file(WRITE "${dir}/Wheel.proj" "<Project>
  <Import Project=\"${package}\\build\\Wheelgen.Tools.props\" />
  <PropertyGroup>
    <IntermediateOutputPath>obj\\</IntermediateOutputPath>
    <WheelgenCount>${count}</WheelgenCount>
    ${extra}
  </PropertyGroup>
  <Import Project=\"${package}\\build\\Wheelgen.Tools.targets\" />
</Project>
")
  windows_path(project "${dir}/Wheel.proj")
  set(${id}_project "${project}" PARENT_SCOPE)
  set(${id}_obj "${dir}/obj" PARENT_SCOPE)
endfunction()

# The requests of one host run, and its log split into one entry per request.
set(builds "")
set(compiles "")
function(request run)
  string(JOIN "\t" line ${ARGN})
  set(${run} "${${run}}${line}\n" PARENT_SCOPE)
endfunction()

function(run_host name requests)
  file(WRITE "${WORK_DIR}/logs/${name}.requests" "${requests}")
  host_run(${name})
  rerun_failed_starts(${name})
endfunction()

# Runs WheelgenHost on the requests of run NAME. Now and then wine fails to start a program at all:
# the host ends with a failure status before it has opened its log, and says nothing. Such a run is
# started once more, and says so.
function(host_run name)
  windows_path(requests_file "${WORK_DIR}/logs/${name}.requests")
  windows_path(log_file "${WORK_DIR}/logs/${name}.log")
  foreach(attempt 1 2)
    file(REMOVE "${WORK_DIR}/logs/${name}.log")
    execute_process(COMMAND "${WINE}" "${HOST}" "${requests_file}" "${log_file}"
                    INPUT_FILE /dev/null OUTPUT_FILE "${WORK_DIR}/logs/${name}.out" ERROR_FILE "${WORK_DIR}/logs/${name}.err"
                    RESULT_VARIABLE status)
    if(status EQUAL 0 OR EXISTS "${WORK_DIR}/logs/${name}.log" OR attempt EQUAL 2)
      break()
    endif()
    message("wine did not start WheelgenHost (run ${name}: status ${status} and no log): starting it once more")
  endforeach()
  if(NOT status EQUAL 0)
    file(READ "${WORK_DIR}/logs/${name}.err" err)
    message(FATAL_ERROR "WheelgenHost (${name}) failed with status ${status}: ${err}")
  endif()
endfunction()

# Wine's own start of a process now and then fails for a moment ("Internal error"), which the
# package's task reports as it must, as WHEELGEN002; it is no fault of the package. A build whose
# entry in the log of run NAME says so is built once more by a host of its own, and its entry
# replaced by the new one, which stands whatever it says.
function(start_failed entry out)
  set(${out} OFF PARENT_SCOPE)
  if(entry MATCHES "\nerror WHEELGEN002: [^\n]*Internal error")
    set(${out} ON PARENT_SCOPE)
  endif()
endfunction()

function(rerun_failed_starts name)
  read_log(${name})
  set(log "")
  set(reruns 0)
  set(i 1)
  while(DEFINED ${name}_${i})
    set(entry "${${name}_${i}}")
    start_failed("${entry}" failed)
    if(failed AND entry MATCHES "^=== build ([^\n]*) ([^ \n]+)\n")
      math(EXPR reruns "${reruns} + 1")
      message("wine could not start wheelgen.exe (WHEELGEN002, Internal error) in the build of "
              "${CMAKE_MATCH_1} (run ${name}): building it once more")
      set(again "${name}-again${reruns}")
      file(WRITE "${WORK_DIR}/logs/${again}.requests" "build\t${CMAKE_MATCH_1}\t${CMAKE_MATCH_2}\n")
      host_run(${again})
      file(READ "${WORK_DIR}/logs/${again}.log" entry)
    endif()
    string(APPEND log "${entry}")
    math(EXPR i "${i} + 1")
  endwhile()
  if(reruns GREATER 0)
    file(WRITE "${WORK_DIR}/logs/${name}.log" "${log}")
  endif()
endfunction()

# Reads the log of run NAME into entries <NAME>_1, <NAME>_2, ... (one per request, in order, each
# from its "=== " line to the next; not a list, since the texts hold semicolons).
function(read_log name)
  file(READ "${WORK_DIR}/logs/${name}.log" rest)
  set(i 0)
  while(rest MATCHES "^=== ")
    math(EXPR i "${i} + 1")
    string(SUBSTRING "${rest}" 4 -1 rest)
    string(FIND "${rest}" "\n=== " next)
    if(next EQUAL -1)
      set(${name}_${i} "=== ${rest}" PARENT_SCOPE)
      break()
    endif()
    math(EXPR next "${next} + 1")
    string(SUBSTRING "${rest}" 0 ${next} entry)
    set(${name}_${i} "=== ${entry}" PARENT_SCOPE)
    string(SUBSTRING "${rest}" ${next} -1 rest)
  endwhile()
endfunction()

# The wheel of the first COUNT primes, by the product rules: cycle length, sum, first number.
set(primes 2 3 5 7 11 13 17 19 23)
function(wheel_of count out)
  set(length 1)
  set(sum 1)
  math(EXPR last "${count} - 1")
  set(base "")
  foreach(i RANGE ${last})
    list(GET primes ${i} p)
    math(EXPR length "${length} * (${p} - 1)")
    math(EXPR sum "${sum} * ${p}")
    list(APPEND base ${p})
  endforeach()
  list(GET primes ${count} first)
  string(JOIN "," base ${base})
  set(${out} "${length} ${sum} ${sum} ${first} ${base}" PARENT_SCOPE)
endfunction()

# The user's half of the class; Check.Summary() reports what the compiled table holds.
set(half "namespace Velmora
{
    public partial class VelmoraTable
    {
        public static string Describe()
        {
            long sum = 0;
            foreach (int gap in period) sum += gap;
            var text = new System.Text.StringBuilder();
            text.Append(period.Length).Append(' ').Append(sum).Append(' ').Append(period_sum).Append(' ').Append(first_number);
            for (int i = 0; i < base_primes.Length; i++) text.Append(i == 0 ? ' ' : ',').Append(base_primes[i]);
            return text.ToString();
        }
    }
    public static class Check
    {
        public static string Summary() => VelmoraTable.Describe();
    }
}
")
file(WRITE "${WORK_DIR}/logs/Half.cs" "${half}")
windows_path(half_file "${WORK_DIR}/logs/Half.cs")

# Counts 1 to 8, each table compiled too (count 8: about 5 s and 0.8 GB here).
foreach(count RANGE 1 8)
  write_project(count${count} "count ${count}" "${count}")
  request(builds build "${count${count}_project}" WheelgenGenerate)
  windows_path(table "${count${count}_obj}/VelmoraTable.g.cs")
  request(compiles compile "${half_file}" "${table}")
endforeach()
# Failures.
write_project(unreadable "bad count" "seven")
request(builds build "${unreadable_project}" WheelgenGenerate)
write_project(large "count 9" 9)
request(builds build "${large_project}" WheelgenGenerate)
write_project(nowhere "no wheelgen" 3 "<WheelgenPath>no such folder\\wheelgen.exe</WheelgenPath>")
request(builds build "${nowhere_project}" WheelgenGenerate)
# Spellings that the task must quote by the Windows rules for wheelgen.exe's C runtime to read them
# back as written: a quote after backslashes, a trailing backslash, blanks, a tab, quotes. Each is
# kept in a variable of its own: a list would take a trailing backslash for an escape.
set(spellings 0)
foreach(spelling IN ITEMS [[a\"b]] [[trailing\]] [[blank and trailing\]] [[\\]] [["]] [[two  blanks]] "tab\there" [[x\y\"z"]] [["3"]] [[( 3 )]])
  math(EXPR spellings "${spellings} + 1")
  set(spelling_${spellings} "${spelling}")
  write_project(spelling${spellings} "spelling ${spellings}" "${spelling}")
  request(builds build "${spelling${spellings}_project}" WheelgenGenerate)
endforeach()

string(TIMESTAMP started "%s")
run_host(builds "${builds}")
string(TIMESTAMP built "%s")
# Roslyn's compiles crash the runtime under wine in a finalizer of its dynamic methods ("Internal
# CLR error") unless the runtime maps its code writable and executable at once, which wine's
# double mapping of executable memory does not bear. The builds keep the runtime's default.
set(ENV{DOTNET_EnableWriteXorExecute} 0)
run_host(compiles "${compiles}")
unset(ENV{DOTNET_EnableWriteXorExecute})
string(TIMESTAMP compiled "%s")
math(EXPR build_seconds "${built} - ${started}")
math(EXPR compile_seconds "${compiled} - ${built}")
message("WheelgenHost: counts 1 to 9, two failures and ${spellings} spellings built in ${build_seconds} s; "
        "counts 1 to 8 compiled in ${compile_seconds} s")
read_log(builds)
read_log(compiles)

# Checks entry N of the log of run RUN: SUCCEEDS or FAILS, and the lines MATCHES (regular
# expressions).
function(expect label run n)
  cmake_parse_arguments(E "SUCCEEDS;FAILS" "" "MATCHES" ${ARGN})
  set(entry "${${run}_${n}}")
  if(E_SUCCEEDS AND NOT entry MATCHES "\nresult: Success\n")
    fail("${label}: did not succeed:\n${entry}")
  elseif(E_FAILS AND NOT entry MATCHES "\nresult: Failure\n")
    fail("${label}: did not fail:\n${entry}")
  endif()
  foreach(regex IN LISTS E_MATCHES)
    if(NOT entry MATCHES "${regex}")
      fail("${label}: no line matches '${regex}':\n${entry}")
    endif()
  endforeach()
endfunction()

# Checks that FILE holds the package's header lines (two comments and the pragma) and then, byte
# for byte, the table text of COUNT by EXPECTED_TABLE.
function(expect_table label file count)
  if(NOT EXISTS "${file}")
    fail("${label}: no ${file}")
    return()
  endif()
  execute_process(COMMAND bash "${EXPECTED_TABLE}" ${count} OUTPUT_VARIABLE expected)
  file(READ "${file}" text)
  string(REGEX MATCH "^//[^\n]*\n//[^\n]*\n#pragma warning disable[^\n]*\n" header "${text}")
  string(LENGTH "${header}" header_length)
  string(SUBSTRING "${text}" ${header_length} -1 body)
  if(header_length EQUAL 0 OR NOT body STREQUAL expected)
    string(LENGTH "${body}" got)
    string(LENGTH "${expected}" want)
    fail("${label}: the table is not the header lines and the text of count ${count} (${got} bytes after a header of ${header_length}, ${want} expected)")
  endif()
endfunction()

set(n 0)
foreach(count RANGE 1 8)
  math(EXPR n "${n} + 1")
  expect("count ${count}" builds ${n} SUCCEEDS MATCHES "\nmessage: wheelgen ${count} -> ")
  expect_table("count ${count}" "${count${count}_obj}/VelmoraTable.g.cs" ${count})
  wheel_of(${count} wheel)
  expect("count ${count} compiled" compiles ${count} SUCCEEDS MATCHES "\nsummary: ${wheel}\n")
endforeach()

# A regular expression that matches TEXT literally.
function(literally out text)
  string(REGEX REPLACE "([][()*+?.^$|\\])" "\\\\\\1" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# wheelgen.exe's own line, as the native wheelgen words it for the same argument, with the name
# wheelgen.exe (the last part of the start name); then " [" and the project file, as the host logs
# an error's file: its folder name came through whole.
function(line_of out argument project)
  execute_process(COMMAND "${NATIVE}" "${argument}" OUTPUT_QUIET ERROR_VARIABLE err)
  string(REGEX REPLACE "^wheelgen: " "wheelgen.exe: " err "${err}")
  string(REGEX REPLACE "\n$" "" err "${err}")
  literally(err "${err}")
  literally(project "${project}")
  set(${out} "\nerror WHEELGEN001: ${err} \\[${project}\\]\n" PARENT_SCOPE)
endfunction()

math(EXPR n "${n} + 1")
line_of(line "seven" "${unreadable_project}")
expect("a bad count" builds ${n} FAILS MATCHES "${line}")
math(EXPR n "${n} + 1")
expect("count 9" builds ${n} FAILS MATCHES "\nerror WHEELGEN004: ")
math(EXPR n "${n} + 1")
expect("a WheelgenPath that names nothing" builds ${n} FAILS MATCHES "\nerror WHEELGEN002: [^\n]*no such folder")
foreach(i RANGE 1 ${spellings})
  math(EXPR n "${n} + 1")
  set(spelling "${spelling_${i}}")
  if(spelling STREQUAL "( 3 )")
    expect("the count [${spelling}]" builds ${n} SUCCEEDS)
    expect_table("the count [${spelling}]" "${spelling${i}_obj}/VelmoraTable.g.cs" 3)
  else()
    line_of(line "${spelling}" "${spelling${i}_project}")
    expect("the count [${spelling}]" builds ${n} FAILS MATCHES "${line}")
  endif()
endforeach()

# Two builds of one project at once, each by a host of its own, started together once both hosts
# are up: both succeed and leave the whole table, and their builds overlap in time.
write_project(twice "two at once" 8)
windows_path(meeting "${WORK_DIR}/logs/meeting")
foreach(k 1 2)
  file(WRITE "${WORK_DIR}/logs/twice${k}.requests" "meet\t${meeting}\t2\nbuild\t${twice_project}\tWheelgenGenerate\n")
  windows_path(requests_${k} "${WORK_DIR}/logs/twice${k}.requests")
  windows_path(log_${k} "${WORK_DIR}/logs/twice${k}.log")
endforeach()
# The pair is one case: when wine failed to start either host, or wheelgen.exe in either build,
# both run again from a clean obj/, so that the second pair writes the table at once too. (A host
# that comes alone waits two minutes for the other before it gives up.)
foreach(attempt 1 2)
  file(REMOVE_RECURSE "${WORK_DIR}/logs/meeting" "${twice_obj}" "${WORK_DIR}/logs/twice1.log" "${WORK_DIR}/logs/twice2.log")
  execute_process(COMMAND "${WINE}" "${HOST}" "${requests_1}" "${log_1}"
                  COMMAND "${WINE}" "${HOST}" "${requests_2}" "${log_2}"
                  INPUT_FILE /dev/null OUTPUT_FILE "${WORK_DIR}/logs/twice.out" ERROR_FILE "${WORK_DIR}/logs/twice.err"
                  RESULTS_VARIABLE statuses)
  set(again "")
  foreach(k 1 2)
    math(EXPR index "${k} - 1")
    list(GET statuses ${index} status)
    if(EXISTS "${WORK_DIR}/logs/twice${k}.log")
      file(READ "${WORK_DIR}/logs/twice${k}.log" entry)
      start_failed("${entry}" failed)
      if(failed)
        set(again "wine could not start wheelgen.exe (WHEELGEN002, Internal error) in build ${k}")
      endif()
    elseif(NOT status EQUAL 0)
      set(again "wine did not start host ${k} (status ${status} and no log)")
    endif()
  endforeach()
  if(again STREQUAL "" OR attempt EQUAL 2)
    break()
  endif()
  message("two builds at once: ${again}; building both once more")
endforeach()
if(NOT statuses STREQUAL "0;0")
  fail("two builds at once: the hosts ended with ${statuses}")
else()
  foreach(k 1 2)
    read_log(twice${k})
    set(entry "${twice${k}_1}")
    if(entry MATCHES "\nresult: Success\ntime: ([0-9]+) ([0-9]+)\n")
      set(start_${k} ${CMAKE_MATCH_1})
      set(end_${k} ${CMAKE_MATCH_2})
    else()
      fail("two builds at once: build ${k} did not succeed:\n${entry}")
    endif()
  endforeach()
  if(DEFINED start_1 AND DEFINED start_2 AND NOT (start_1 LESS end_2 AND start_2 LESS end_1))
    fail("two builds at once: they did not overlap (${start_1} to ${end_1}, ${start_2} to ${end_2} ms)")
  endif()
  expect_table("two builds at once" "${twice_obj}/VelmoraTable.g.cs" 8)
  file(GLOB leftovers "${twice_obj}/*.tmp")
  if(leftovers)
    fail("two builds at once: temporary files left: ${leftovers}")
  endif()
endif()

get_property(failures GLOBAL PROPERTY failures)
if(failures)
  message(FATAL_ERROR "Wheelgen.Tools under WheelgenHost (MSBuild on Windows' .NET, under wine):${failures}")
endif()
message("Wheelgen.Tools under WheelgenHost: every case held")
