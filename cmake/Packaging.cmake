# Debian packages through CPack: `cpack -G DEB` in a build directory writes
#   wheelgen_<version>_<arch>.deb      the tool and its manual page (component "runtime")
#   libwheel-dev_<version>_<arch>.deb  the headers, library, CMake package and wheel.pc (with
#                                      BUILD_SHARED_LIBS the library's link-time name, the
#                                      shared library itself being in wheelgen's package)
# Both take their version from project(). Left to the enclosing project when there is one.
if(NOT PROJECT_IS_TOP_LEVEL OR NOT WHEEL_INSTALL)
  return()
endif()

set(CPACK_PACKAGE_NAME wheelgen)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "wheelgen developers")
set(CPACK_PACKAGE_CONTACT "wheelgen developers <dev@wheelgen.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# No Homepage or Vcs fields: the project has no public home yet.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME wheelgen)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION math)
string(CONCAT CPACK_DEBIAN_RUNTIME_DESCRIPTION
  "wheelgen COUNT writes the prime wheel of the first COUNT primes (its gap cycle, base\n"
  "primes, cycle sum and first candidate) as a C# source fragment, computed exactly with GMP.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libwheel-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
string(CONCAT CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
  "The wheel C++20 library: memoized lazy sequences, primes, gap cycles and wheel index\n"
  "arithmetic on GMP integers, with its CMake package (wheel::wheel) and pkg-config file (wheel).")
# The headers include gmpxx.h, and a static libwheel needs libgmpxx and libgmp at link time.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libgmp-dev")
if(BUILD_SHARED_LIBS)
  # The shared library itself goes with the tool that loads it (Install.cmake); the development
  # package holds its link-time name and the CMake files that point at it, so it needs the very
  # build that holds the library.
  string(APPEND CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS ", wheelgen (= ${CPACK_PACKAGE_VERSION})")
endif()

# dpkg-shlibdeps lists the shared libraries the tool really loads (the linker drops libgmpxx
# while nothing of it is called); CPack runs it only with `file` at hand, which tells it which
# installed files are binaries. Without both, the list below covers every library it could load.
find_program(WHEEL_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(WHEEL_FILE file)
if(WHEEL_DPKG_SHLIBDEPS AND WHEEL_FILE)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "libc6, libgcc-s1, libgmp10, libgmpxx4ldbl, libstdc++6")
endif()

include(CPack)
