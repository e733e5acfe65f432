# Wheelgen.Tools in fresh projects: a build cancelled (SIGINT, as Ctrl-C and a CI's cancel send it)
# while the task waits on a WheelgenPath that is a script whose own child holds the output pipe.
# The build must end within 5 s without a WHEELGEN error, the child killed with the script.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")
find_program(BASH bash)
if(NOT BASH)
  message(FATAL_ERROR "bash is needed to run a build in the background")
endif()

set(dir "${root}/cancelled")
write_project("${dir}" PROPERTIES "<WheelgenCount>3</WheelgenCount><WheelgenPath>${root}/holds-the-pipe</WheelgenPath>")
run_dotnet("${dir}" OUT STATUS restore -nologo -v quiet)
file(WRITE "${root}/holds-the-pipe" "#!/bin/sh\nsleep 120 &\necho $! >'${root}/sleeper.pid'\nwait\n")
file(CHMOD "${root}/holds-the-pipe" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
string(JOIN " " flags ${dotnet_flags})
# Prints the build's status and the milliseconds from the signal to its end.
# Job control, since a non-interactive shell starts a background job with SIGINT ignored.
set(driver [=[
set -m
"$DOTNET" build $FLAGS --no-restore -v minimal -clp:ForceNoAlign >build.log 2>&1 &
build=$!
for _ in $(seq 600); do [ -s "$ROOT/sleeper.pid" ] && break; sleep 0.1; done
[ -s "$ROOT/sleeper.pid" ] || echo "the script never started"
sleep 0.5
start=$(date +%s%N)
kill -INT $build
wait $build
status=$?
echo "status=$status elapsed=$((($(date +%s%N) - start) / 1000000))"
]=])
execute_process(COMMAND env "DOTNET=${DOTNET}" "FLAGS=${flags}" "ROOT=${root}" "${BASH}" -c "${driver}"
  WORKING_DIRECTORY "${dir}" OUTPUT_VARIABLE result ERROR_VARIABLE result TIMEOUT 200)
file(READ "${dir}/build.log" OUT)
string(REGEX MATCH "elapsed=([0-9]+)" elapsed "${result}")
set(elapsed "${CMAKE_MATCH_1}")
if(elapsed STREQUAL "" OR elapsed GREATER 5000 OR result MATCHES "never started")
  fail("the cancelled build ended ${elapsed} ms after the signal, not within 5000 (${result}):\n${OUT}")
endif()
if(OUT MATCHES "WHEELGEN|MSB4018|MSB4181")
  fail("the cancelled build reported an error of the task:\n${OUT}")
endif()
# The script's child is gone: killed, not left to hold the pipe (a zombie awaits only its reaping).
file(READ "${root}/sleeper.pid" sleeper)
string(STRIP "${sleeper}" sleeper)
set(state "")
if(EXISTS "/proc/${sleeper}/stat")
  file(READ "/proc/${sleeper}/stat" state)
endif()
if(state MATCHES "^[0-9]+ \\([^)]*\\) [^Z]")
  execute_process(COMMAND kill -9 ${sleeper})
  fail("the script's child ${sleeper} outlived the cancel")
endif()

report_cases()
