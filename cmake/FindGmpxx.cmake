# Finds GMP with its C++ interface and defines the imported targets Gmp::gmp and Gmp::gmpxx
# (which links Gmp::gmp). Sets Gmpxx_FOUND. Used by this build and shipped with the installed
# CMake package, so that a consumer of wheel::wheel finds the same library.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(PC_GMPXX QUIET gmpxx)
endif()
find_path(GMPXX_INCLUDE_DIR gmpxx.h HINTS ${PC_GMPXX_INCLUDE_DIRS})
find_library(GMPXX_LIBRARY gmpxx HINTS ${PC_GMPXX_LIBRARY_DIRS})
find_library(GMP_LIBRARY gmp HINTS ${PC_GMPXX_LIBRARY_DIRS})
mark_as_advanced(GMPXX_INCLUDE_DIR GMPXX_LIBRARY GMP_LIBRARY)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Gmpxx
  REQUIRED_VARS GMPXX_LIBRARY GMP_LIBRARY GMPXX_INCLUDE_DIR
  VERSION_VAR PC_GMPXX_VERSION
  REASON_FAILURE_MESSAGE "GMP with its C++ interface (gmpxx.h, libgmpxx, libgmp) is needed. On Debian: apt-get install libgmp-dev")

if(Gmpxx_FOUND AND NOT TARGET Gmp::gmpxx)
  add_library(Gmp::gmp UNKNOWN IMPORTED)
  set_target_properties(Gmp::gmp PROPERTIES IMPORTED_LOCATION "${GMP_LIBRARY}"
                                            INTERFACE_INCLUDE_DIRECTORIES "${GMPXX_INCLUDE_DIR}")
  add_library(Gmp::gmpxx UNKNOWN IMPORTED)
  set_target_properties(Gmp::gmpxx PROPERTIES IMPORTED_LOCATION "${GMPXX_LIBRARY}"
                                              INTERFACE_LINK_LIBRARIES Gmp::gmp)
endif()
