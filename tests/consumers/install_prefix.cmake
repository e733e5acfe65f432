# Installs the build BUILD_DIR into a fresh PREFIX and forgets the consumer build CLEAN.
file(REMOVE_RECURSE "${PREFIX}" "${CLEAN}")
set(config_option "")
if(CONFIG)
  set(config_option --config "${CONFIG}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}" ${config_option}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
