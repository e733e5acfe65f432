# Builds SOURCE the way a Makefile user would, with the installed wheel.pc:
#   CXX -std=c++20 SOURCE $(pkg-config --cflags --libs wheel) -o OUTPUT
# then runs it. The flags must point into PREFIX, not at some other installed copy.
set(ENV{PKG_CONFIG_PATH} "${PREFIX}/${LIBDIR}/pkgconfig")

function(run_checked)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "failed (${result}): ${command}\n${out}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

run_checked("${PKG_CONFIG}" --modversion wheel)
if(NOT out STREQUAL VERSION)
  message(FATAL_ERROR "pkg-config says wheel ${out}, the build is ${VERSION}")
endif()

run_checked("${PKG_CONFIG}" --cflags --libs wheel)
set(pc_flags "${out}")
message(STATUS "pkg-config --cflags --libs wheel: ${pc_flags}")
foreach(expected "-I${PREFIX}/${INCLUDEDIR}" "-L${PREFIX}/${LIBDIR}" "-lwheel" "-lgmpxx" "-lgmp")
  if(NOT " ${pc_flags} " MATCHES " ${expected} ")
    message(FATAL_ERROR "pkg-config flags lack ${expected}")
  endif()
endforeach()

separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
separate_arguments(build_flags UNIX_COMMAND "${CXX_FLAGS}")
run_checked("${CXX}" -std=c++20 ${build_flags} "${SOURCE}" ${pc_flags} -o "${OUTPUT}")
# A shared libwheel outside the loader's search path is found as its users would find it.
set(ENV{LD_LIBRARY_PATH} "${PREFIX}/${LIBDIR}")
run_checked("${OUTPUT}" "${VERSION}")
message(STATUS "${out}")
