# Builds the Debian packages with cpack into OUT and checks what each holds; with PKG_CONFIG,
# CXX and SOURCE also builds SOURCE from the unpacked library package (and what it depends on
# among these packages) through `pkg-config --define-prefix`, runs it with VERSION, and finds
# the package there with find_package.
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${CPACK}" -G DEB --config "${CONFIG_FILE}" -B "${OUT}" RESULT_VARIABLE result
                OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed (${result}):\n${log}")
endif()

function(check_package name fields_pattern)
  file(GLOB deb "${OUT}/${name}_${VERSION}_*.deb")
  list(LENGTH deb found)
  if(NOT found EQUAL 1)
    message(FATAL_ERROR "expected one ${name}_${VERSION}_*.deb in ${OUT}, found ${found}")
  endif()
  execute_process(COMMAND "${DPKG_DEB}" --field "${deb}" Package Version Depends OUTPUT_VARIABLE fields)
  if(NOT fields MATCHES "${fields_pattern}")
    message(FATAL_ERROR "${deb}: unexpected control fields:\n${fields}")
  endif()
  execute_process(COMMAND "${DPKG_DEB}" --contents "${deb}" OUTPUT_VARIABLE contents)
  foreach(file IN LISTS ARGN)
    if(NOT contents MATCHES " \\./${file}( -> [^\n]*)?\n")
      message(FATAL_ERROR "${deb} lacks ${file}:\n${contents}")
    endif()
  endforeach()
  if(contents MATCHES "/include/wheel/detail/")
    message(FATAL_ERROR "${deb} carries private headers of wheel/detail/:\n${contents}")
  endif()
  message(STATUS "${deb}:\n${fields}")
endfunction()

string(REPLACE "." "\\." version "${VERSION}")
check_package(wheelgen "Package: wheelgen\nVersion: ${version}\nDepends: [^\n]*libgmp10"
              usr/bin/wheelgen usr/share/man/man1/wheelgen\\.1\\.gz usr/share/doc/wheelgen/copyright)
check_package(libwheel-dev "Package: libwheel-dev\nVersion: ${version}\nDepends: [^\n]*libgmp-dev"
              usr/include/wheel/wheel\\.hpp usr/include/wheel/version\\.hpp "usr/lib/[^\n]*libwheel\\.(a|so)"
              usr/lib/[^\n]*cmake/wheel/wheelConfig\\.cmake usr/lib/[^\n]*pkgconfig/wheel\\.pc
              usr/share/doc/libwheel-dev/copyright)

include(${CMAKE_CURRENT_LIST_DIR}/check_deb_notices.cmake) # the documentation, the copyright, the notices

# The packaged wheel.pc must name the packaging prefix, not the stage cpack installed into.
file(GLOB dev "${OUT}/libwheel-dev_${VERSION}_*.deb")
execute_process(COMMAND "${DPKG_DEB}" --fsys-tarfile "${dev}" OUTPUT_FILE "${OUT}/dev.tar")
file(ARCHIVE_EXTRACT INPUT "${OUT}/dev.tar" DESTINATION "${OUT}/dev" PATTERNS "*wheel.pc")
file(GLOB_RECURSE pc "${OUT}/dev/*wheel.pc")
file(READ "${pc}" pc_text)
if(NOT pc_text MATCHES "^prefix=/usr\n")
  message(FATAL_ERROR "the packaged wheel.pc names the wrong prefix:\n${pc_text}")
endif()

# Unpacked anywhere, the package serves pkg-config users from there: --define-prefix takes the
# prefix from where wheel.pc lies, and the flags must lead into the unpacked tree, not /usr.
if(PKG_CONFIG AND CXX AND SOURCE)
  # libwheel-dev alone, with what it depends on among the packages built here (the tool's
  # package, which holds a shared libwheel), as installing it would bring in.
  set(unpacked "${OUT}/unpacked")
  execute_process(COMMAND "${DPKG_DEB}" --field "${dev}" Depends OUTPUT_VARIABLE depends)
  set(debs "${dev}")
  if(depends MATCHES "(^|, )wheelgen( |,|\n|$)")
    file(GLOB tool "${OUT}/wheelgen_${VERSION}_*.deb")
    list(APPEND debs "${tool}")
  endif()
  foreach(deb IN LISTS debs)
    execute_process(COMMAND "${DPKG_DEB}" -x "${deb}" "${unpacked}" RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "dpkg-deb -x ${deb} failed: ${result}")
    endif()
  endforeach()
  get_filename_component(pc_dir "${pc}" DIRECTORY)
  string(REPLACE "${OUT}/dev" "${unpacked}" pc_dir "${pc_dir}")
  set(ENV{PKG_CONFIG_PATH} "${pc_dir}")
  execute_process(COMMAND "${PKG_CONFIG}" --define-prefix --cflags --libs wheel RESULT_VARIABLE result
                  OUTPUT_VARIABLE flags ERROR_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "pkg-config --define-prefix failed (${result}): ${flags}")
  endif()
  foreach(expected "-I${unpacked}/usr/include" "-L${unpacked}/usr/lib")
    if(NOT " ${flags} " MATCHES " ${expected}[/ ]")
      message(FATAL_ERROR "pkg-config --define-prefix does not lead into the unpacked package (${expected}): ${flags}")
    endif()
  endforeach()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  separate_arguments(build_flags UNIX_COMMAND "${CXX_FLAGS}")
  execute_process(COMMAND "${CXX}" -std=c++20 ${build_flags} "${SOURCE}" ${flags} -o "${OUT}/unpacked_cycle_check"
                  RESULT_VARIABLE result ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "building against the unpacked package failed:\n${err}")
  endif()
  set(ENV{LD_LIBRARY_PATH} "${pc_dir}/..") # a shared libwheel, as the dynamic loader finds it in /usr/lib
  execute_process(COMMAND "${OUT}/unpacked_cycle_check" "${VERSION}" RESULT_VARIABLE result OUTPUT_VARIABLE out
                  ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the program built against the unpacked package failed:\n${out}")
  endif()
  message(STATUS "built from the unpacked package: ${out}")

  # find_package takes the unpacked package too: its CMake files name no file it lacks.
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${CMAKE_CURRENT_LIST_DIR}/find_package" -B "${OUT}/find_package"
                          "-DCMAKE_PREFIX_PATH=${unpacked}/usr" "-DCMAKE_CXX_COMPILER=${CXX}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "find_package(wheel) from the unpacked package failed:\n${out}")
  endif()
endif()
