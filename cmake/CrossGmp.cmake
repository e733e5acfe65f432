# A static GMP and gmpxx for a cross build whose toolchain file names GMP's configure triple
# (WHEEL_CROSS_GMP_HOST) and the configure arguments that its compilers and tools need
# (WHEEL_CROSS_GMP_ARGS): built from Debian's gmp source by scripts/build-gmp.sh into the build
# folder on the first configure and reused after that (one to three minutes with 4 jobs).
# FindGmpxx then finds it like any installed GMP. WHEEL_CROSS_GMP_PREFIX names the folder.
if(NOT EXISTS ${WHEEL_CROSS_GMP_PREFIX}/.complete)
  message(STATUS "Building GMP for ${WHEEL_CROSS_GMP_HOST} in ${WHEEL_CROSS_GMP_PREFIX}")
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/build-gmp.sh ${WHEEL_CROSS_GMP_HOST} ${WHEEL_CROSS_GMP_PREFIX}
                          ${WHEEL_CROSS_GMP_ARGS}
                  RESULT_VARIABLE gmp_result)
  if(NOT gmp_result EQUAL 0)
    message(FATAL_ERROR "Building GMP for ${WHEEL_CROSS_GMP_HOST} failed (scripts/build-gmp.sh); logs in ${WHEEL_CROSS_GMP_PREFIX}")
  endif()
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH ${WHEEL_CROSS_GMP_PREFIX})
