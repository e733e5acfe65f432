# doc/library.md's FetchContent snippet, as a user would paste it: its placeholder replaced by this
# repository, in a fresh project that builds cycle_check.cpp on wheel::wheel. Its GIT_TAG must be
# the full hash of a release that CHANGELOG.md names, its comment must name that release, and the
# library fetched at that hash must say that release's version. In a source tree that is no git repository there is nothing to
# fetch from, and the test says it is skipped.
#   cmake -D REPO=<this repository> -D OUT=<folder> -D CXX=<compiler> -D GENERATOR=<generator>
#         -D SOURCE=<cycle_check.cpp> -P fetch_content.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../require_inputs.cmake)
require_inputs(REPO OUT CXX GENERATOR SOURCE)

file(READ ${REPO}/doc/library.md guide)
string(REGEX MATCH "```cmake\n(include\\(FetchContent\\)[^`]*)```" block "${guide}")
if(NOT block)
  message(FATAL_ERROR "doc/library.md has no cmake block that starts with include(FetchContent)")
endif()
set(snippet "${CMAKE_MATCH_1}")
string(REGEX MATCH "GIT_TAG ([^ )\n]*)" tag "${snippet}")
set(hash "${CMAKE_MATCH_1}")
if(NOT hash MATCHES "^[0-9a-f]+$")
  message(FATAL_ERROR "the snippet's GIT_TAG is \"${hash}\", not a commit hash")
endif()
string(LENGTH "${hash}" hash_length)
if(NOT hash_length EQUAL 40)
  message(FATAL_ERROR "the snippet's GIT_TAG ${hash} is not a full hash (40 digits)")
endif()

# The release whose "Cut from" line names that hash.
file(STRINGS ${REPO}/CHANGELOG.md changelog)
set(version "")
set(release "")
foreach(line IN LISTS changelog)
  if(line MATCHES "^## ([0-9]+[.][0-9]+[.][0-9]+) ")
    set(version "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^Cut from: commit ${hash}")
    set(release "${version}")
  endif()
endforeach()
if(NOT release)
  message(FATAL_ERROR "CHANGELOG.md names no release cut from ${hash}, the snippet's GIT_TAG")
endif()

if(NOT snippet MATCHES "GIT_TAG ${hash}[)]? # release ${release}\n")
  message(FATAL_ERROR "the snippet's GIT_TAG is release ${release}'s commit, and its comment should say so")
endif()

find_program(GIT git)
execute_process(COMMAND ${GIT} -C ${REPO} rev-parse --is-inside-work-tree
                RESULT_VARIABLE not_a_repository OUTPUT_QUIET ERROR_QUIET)
if(NOT GIT OR not_a_repository)
  message("skipped: ${REPO} is no git repository, so the snippet has nothing to fetch")
  return()
endif()

string(REPLACE "<your clone of wheelgen>" "${REPO}" snippet "${snippet}")
file(REMOVE_RECURSE ${OUT})
file(WRITE ${OUT}/source/CMakeLists.txt
  "cmake_minimum_required(VERSION 3.25)\nproject(fetch_content_consumer LANGUAGES CXX)\n"
  "add_executable(myprog ${SOURCE})\n${snippet}")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${OUT}/source -B ${OUT}/build -G ${GENERATOR}
                        -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=Release
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(status EQUAL 0)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${OUT}/build --target myprog
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the snippet's project did not build:\n${output}")
endif()
execute_process(COMMAND ${OUT}/build/myprog ${release} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the program on release ${release}'s library failed:\n${output}")
endif()
message("${output}")
