# The figures check of CI (.ci/figures-agree) can fail: on a checkout of the tree it passes, and
# with one figure planted wrong, count 7's output length in tests/count_seven.hpp, or a file name
# in doc/development.md's Layout, it fails and names it. Run as cmake -P with -D SOURCE_DIR= -D WORK_DIR= -D GIT= -D BASH=.
include(${CMAKE_CURRENT_LIST_DIR}/require_inputs.cmake)
require_inputs(SOURCE_DIR WORK_DIR GIT BASH)

execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --is-inside-work-tree
                RESULT_VARIABLE not_git OUTPUT_QUIET ERROR_QUIET)
if(not_git)
  message("skipped: ${SOURCE_DIR} is not a git checkout, whose tracked files the check reads")
  return()
endif()
file(REMOVE_RECURSE ${WORK_DIR})
# The index's files, as a checkout of the tree has them.
execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} checkout-index --all --prefix=${WORK_DIR}/
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "git checkout-index into ${WORK_DIR} failed")
endif()

# Runs the check on the checkout; sets `status` and `output` (both streams) in the caller.
function(check_figures)
  execute_process(COMMAND ${BASH} ${WORK_DIR}/.ci/figures-agree RESULT_VARIABLE code
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(status ${code} PARENT_SCOPE)
  set(output "${out}${err}" PARENT_SCOPE)
endfunction()

check_figures()
if(NOT status EQUAL 0 OR NOT output MATCHES "figures-agree: the figures agree")
  message(FATAL_ERROR "the figures of the tree itself should agree (status ${status}):\n${output}")
endif()

# Plants `planted` in place of `from` in one file of the checkout (relative to it), expects the
# check to fail with status 1 and an output that matches `names`, then puts the file back.
function(expect_planted_failure file from planted names)
  file(READ ${WORK_DIR}/${file} original)
  string(REPLACE "${from}" "${planted}" text "${original}")
  if(text STREQUAL original)
    message(FATAL_ERROR "${file} has no \"${from}\" to plant \"${planted}\" in")
  endif()
  file(WRITE ${WORK_DIR}/${file} "${text}")
  check_figures()
  file(WRITE ${WORK_DIR}/${file} "${original}")
  if(NOT status EQUAL 1 OR NOT output MATCHES "${names}")
    message(FATAL_ERROR "\"${planted}\" planted in ${file} should fail the check with status 1 and name "
                        "it (status ${status}):\n${output}")
  endif()
endfunction()

file(READ ${WORK_DIR}/tests/count_seven.hpp header)
if(NOT header MATCHES "count_seven_output_length = ([0-9]+);")
  message(FATAL_ERROR "no count_seven_output_length in tests/count_seven.hpp")
endif()
set(length ${CMAKE_MATCH_1})
math(EXPR planted "${length} + 1")
expect_planted_failure(tests/count_seven.hpp "count_seven_output_length = ${length};"
                       "count_seven_output_length = ${planted};" "figures-agree: count 7's output length[^\n]*\"${planted}\"")
# The Layout of doc/development.md naming a file the tree does not have.
expect_planted_failure(doc/development.md "`write_all.cpp`" "`write_everything.cpp`"
                       "Layout names, against git ls-files: \"write_everything.cpp\"")
file(REMOVE_RECURSE ${WORK_DIR})
message(STATUS "the figures agree on the tree, and each planted disagreement fails the check")
