# Runs at install time (see Install.cmake): writes wheel.pc for the prefix being installed to
# and installs it. Relative install directories are taken under the prefix, as GNUInstallDirs'
# FULL_ ones are.
foreach(kind LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${WHEEL_${kind}}")
    set(WHEEL_PC_${kind} "${WHEEL_${kind}}")
  else()
    set(WHEEL_PC_${kind} "${CMAKE_INSTALL_PREFIX}/${WHEEL_${kind}}")
  endif()
endforeach()
set(WHEEL_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")

# One staging file per destination, so that installs to different places never share one.
string(MD5 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
configure_file("${WHEEL_PC_TEMPLATE}" "${WHEEL_PC_STAGE}/${destination}/wheel.pc" @ONLY)
# file(INSTALL) honours DESTDIR and records the file in the install manifest.
file(INSTALL DESTINATION "${WHEEL_PC_LIBDIR}/pkgconfig" TYPE FILE FILES "${WHEEL_PC_STAGE}/${destination}/wheel.pc")
