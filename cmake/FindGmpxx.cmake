# GMP with its C++ interface, as the imported target Gmp::gmpxx.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(GMPXX_PC QUIET gmpxx)
endif()
find_path(GMPXX_INCLUDE_DIR gmpxx.h HINTS ${GMPXX_PC_INCLUDE_DIRS})
find_library(GMPXX_LIBRARY gmpxx HINTS ${GMPXX_PC_LIBRARY_DIRS})
find_library(GMP_LIBRARY gmp HINTS ${GMPXX_PC_LIBRARY_DIRS})
if(NOT GMPXX_INCLUDE_DIR OR NOT GMPXX_LIBRARY OR NOT GMP_LIBRARY)
  message(FATAL_ERROR "GMP with its C++ interface (gmpxx.h, libgmpxx, libgmp) was not found. "
                      "On Debian: apt-get install libgmp-dev")
endif()
if(NOT TARGET Gmp::gmpxx)
  add_library(Gmp::gmp UNKNOWN IMPORTED)
  set_target_properties(Gmp::gmp PROPERTIES IMPORTED_LOCATION "${GMP_LIBRARY}"
                                            INTERFACE_INCLUDE_DIRECTORIES "${GMPXX_INCLUDE_DIR}")
  add_library(Gmp::gmpxx UNKNOWN IMPORTED)
  set_target_properties(Gmp::gmpxx PROPERTIES IMPORTED_LOCATION "${GMPXX_LIBRARY}"
                                              INTERFACE_LINK_LIBRARIES Gmp::gmp)
endif()
