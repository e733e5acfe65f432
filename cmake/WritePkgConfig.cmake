# Runs at install time (see Install.cmake): writes wheel.pc for the prefix being installed to
# and installs it. The directories are written below ${prefix}, so that `pkg-config
# --define-prefix` finds an unpacked or moved install from where wheel.pc lies; only a directory
# given outside the prefix stays absolute.
set(WHEEL_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
foreach(kind LIBDIR INCLUDEDIR)
  set(directory "${WHEEL_${kind}}")
  if(IS_ABSOLUTE "${directory}")
    file(RELATIVE_PATH directory "${CMAKE_INSTALL_PREFIX}" "${directory}")
    if(directory MATCHES "^\\.\\.(/|$)")
      set(directory "${WHEEL_${kind}}")
    endif()
  endif()
  if(IS_ABSOLUTE "${directory}")
    set(WHEEL_PC_${kind} "${directory}")
    set(WHEEL_PC_${kind}_FULL "${directory}")
  else()
    set(WHEEL_PC_${kind} "\${prefix}/${directory}")
    set(WHEEL_PC_${kind}_FULL "${CMAKE_INSTALL_PREFIX}/${directory}")
  endif()
endforeach()

# One staging file per destination, so that installs to different places never share one.
string(MD5 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
configure_file("${WHEEL_PC_TEMPLATE}" "${WHEEL_PC_STAGE}/${destination}/wheel.pc" @ONLY)
# file(INSTALL) honours DESTDIR and records the file in the install manifest.
file(INSTALL DESTINATION "${WHEEL_PC_LIBDIR_FULL}/pkgconfig" TYPE FILE FILES "${WHEEL_PC_STAGE}/${destination}/wheel.pc")
