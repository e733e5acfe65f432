# CI's runner and its closing count (.ci/run, .ci/count-tests): the count adds up ctest's
# summaries, a log without one fails unless --if-any is given, and then prints nothing; the
# runner names its stages, refuses one it has not, and runs a stage alone, the figures check,
# without the count line and with the check's own status. Run as cmake -P with -D SOURCE_DIR= -D WORK_DIR= -D BASH=.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/require_inputs.cmake)
require_inputs(SOURCE_DIR WORK_DIR BASH)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

set(failures "")
# Runs a command; sets `status` and `output` (both streams) in the caller.
function(run)
  execute_process(COMMAND ${BASH} ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(status ${code} PARENT_SCOPE)
  set(output "${out}${err}" PARENT_SCOPE)
endfunction()
function(expect what expected_status output_pattern)
  if(NOT status EQUAL expected_status OR NOT output MATCHES "${output_pattern}")
    set(failures "${failures}\n  ${what}: status ${status} (not ${expected_status}), output:\n${output}" PARENT_SCOPE)
  endif()
endfunction()

# Two runs: 10 tests of which 1 failed and 2 were skipped, and 5 of which none failed: 12 passed.
file(WRITE ${WORK_DIR}/two_runs.log [[
  3/10 Test  #3: A.Skipped ..........   Skipped    0.00 sec
90% tests passed, 1 test failed out of 10
The following tests did not run:
	  3 - A.Skipped (Skipped)
	  7 - A.AlsoSkipped (Skipped)
100% tests passed, 0 tests failed out of 5
]])
file(WRITE ${WORK_DIR}/no_ctest.log "==== CI stage: figures written in two places agree\nfigures-agree: the figures agree\n")
run(${SOURCE_DIR}/.ci/count-tests ${WORK_DIR}/two_runs.log)
expect("the count of two runs" 0 "^ci: 12 passed, 1 failed, 2 skipped\n$")
run(${SOURCE_DIR}/.ci/count-tests --if-any ${WORK_DIR}/two_runs.log)
expect("the count of two runs, --if-any" 0 "^ci: 12 passed, 1 failed, 2 skipped\n$")
run(${SOURCE_DIR}/.ci/count-tests ${WORK_DIR}/no_ctest.log)
expect("a log without ctest" 1 "no ctest summary found")
run(${SOURCE_DIR}/.ci/count-tests --if-any ${WORK_DIR}/no_ctest.log)
expect("a log without ctest, --if-any" 0 "^$")

run(${SOURCE_DIR}/.ci/run --list)
expect("--list" 0 "^packages +the packages\nfigures +figures written in two places agree\n.*\nfresh-machine +fresh machine")
run(${SOURCE_DIR}/.ci/run figures no-such-stage)
expect("an unknown stage" 2 "no stage \"no-such-stage\"")
if(output MATCHES "CI stage")
  set(failures "${failures}\n  an unknown stage ran the stages before it:\n${output}")
endif()
# The runner in a folder of its own, whose figures check is a stand-in that prints one line and
# ends with the status it is given: the stage alone prints its heading and the check's line, ends
# with the check's status, and prints no count line.
file(COPY ${SOURCE_DIR}/.ci/run ${SOURCE_DIR}/.ci/count-tests DESTINATION ${WORK_DIR}/tree/.ci)
foreach(check_status 0 3)
  file(WRITE ${WORK_DIR}/tree/.ci/figures-agree "#!/bin/sh\necho 'the stand-in check'\nexit ${check_status}\n")
  file(CHMOD ${WORK_DIR}/tree/.ci/figures-agree PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  run(${WORK_DIR}/tree/.ci/run figures)
  if(check_status EQUAL 0)
    expect("the figures stage alone" 0 "^\n==== CI stage: figures written in two places agree\nthe stand-in check\n$")
  elseif(status EQUAL 0 OR NOT output MATCHES "^\n==== CI stage: figures written in two places agree\nthe stand-in check\n$")
    set(failures "${failures}\n  a failing figures stage alone: status ${status}, output:\n${output}")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
message(STATUS "the CI runner and its count behave")
