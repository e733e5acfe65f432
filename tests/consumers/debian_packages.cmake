# Builds the Debian packages with cpack into OUT and checks what each holds.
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
  message(STATUS "${deb}:\n${fields}")
endfunction()

string(REPLACE "." "\\." version "${VERSION}")
check_package(wheelgen "Package: wheelgen\nVersion: ${version}\nDepends: [^\n]*libgmp10"
              usr/bin/wheelgen usr/share/man/man1/wheelgen\\.1\\.gz)
check_package(libwheel-dev "Package: libwheel-dev\nVersion: ${version}\nDepends: [^\n]*libgmp-dev"
              usr/include/wheel/wheel\\.hpp usr/include/wheel/version\\.hpp "usr/lib/[^\n]*libwheel\\.(a|so)"
              usr/lib/[^\n]*cmake/wheel/wheelConfig\\.cmake usr/lib/[^\n]*pkgconfig/wheel\\.pc)

# The packaged wheel.pc must name the packaging prefix, not the stage cpack installed into.
file(GLOB dev "${OUT}/libwheel-dev_${VERSION}_*.deb")
execute_process(COMMAND "${DPKG_DEB}" --fsys-tarfile "${dev}" OUTPUT_FILE "${OUT}/dev.tar")
file(ARCHIVE_EXTRACT INPUT "${OUT}/dev.tar" DESTINATION "${OUT}/dev" PATTERNS "*wheel.pc")
file(GLOB_RECURSE pc "${OUT}/dev/*wheel.pc")
file(READ "${pc}" pc_text)
if(NOT pc_text MATCHES "^prefix=/usr\n")
  message(FATAL_ERROR "the packaged wheel.pc names the wrong prefix:\n${pc_text}")
endif()
