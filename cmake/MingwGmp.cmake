# A static GMP and gmpxx for the mingw-w64 cross build, built from Debian's gmp source by
# scripts/build-gmp-mingw.sh into the build folder on the first configure and reused after
# that (about a minute with 4 jobs). FindGmpxx then finds it like any installed GMP.
if(NOT EXISTS ${WHEEL_MINGW_GMP_PREFIX}/.complete)
  message(STATUS "Building GMP for ${CMAKE_SYSTEM_NAME} in ${WHEEL_MINGW_GMP_PREFIX}")
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/build-gmp-mingw.sh ${WHEEL_MINGW_GMP_PREFIX}
                  RESULT_VARIABLE gmp_result)
  if(NOT gmp_result EQUAL 0)
    message(FATAL_ERROR "Building GMP for mingw failed (scripts/build-gmp-mingw.sh); logs in ${WHEEL_MINGW_GMP_PREFIX}")
  endif()
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH ${WHEEL_MINGW_GMP_PREFIX})
