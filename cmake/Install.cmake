# Install rules. Two components: "runtime" is the tool and its manual page (and the shared
# library when BUILD_SHARED_LIBS is on); "development" is what a C++ consumer of wheel::wheel
# needs: the headers, the library, the CMake package and wheel.pc.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Before 1.0 any minor release may change the interface, so the shared library's ABI version
# and the CMake package's compatibility follow the minor version there, the major one after.
if(PROJECT_VERSION_MAJOR EQUAL 0)
  set(WHEEL_SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
  set(WHEEL_COMPATIBILITY SameMinorVersion)
else()
  set(WHEEL_SOVERSION ${PROJECT_VERSION_MAJOR})
  set(WHEEL_COMPATIBILITY SameMajorVersion)
endif()

# Position-independent code lets the static archive go into a consumer's shared library too.
set_target_properties(wheel PROPERTIES POSITION_INDEPENDENT_CODE ON VERSION ${PROJECT_VERSION}
                                       SOVERSION ${WHEEL_SOVERSION})

# The public headers: wheel.hpp and what it includes. Private headers and the tests' seams live
# in wheel/detail/, which is not installed; the install test compares what is installed with
# what wheel.hpp really reaches.
configure_file(${PROJECT_SOURCE_DIR}/wheel/version.hpp.in ${PROJECT_BINARY_DIR}/include/wheel/version.hpp @ONLY)
set(WHEEL_PUBLIC_HEADERS
  wheel/error.hpp
  wheel/gap_cycle.hpp
  wheel/gmp_int64.hpp
  wheel/int.hpp
  wheel/int_arg.hpp
  wheel/precomputed_wheel.hpp
  wheel/prime_wheel.hpp
  wheel/sequence.hpp
  wheel/to_integer.hpp
  wheel/usable_memory.hpp
  wheel/wheel.hpp
)
list(TRANSFORM WHEEL_PUBLIC_HEADERS PREPEND ${PROJECT_SOURCE_DIR}/)
# Two sets, since a build tree inside the source tree nests their base directories.
target_sources(wheel PUBLIC
  FILE_SET HEADERS BASE_DIRS ${PROJECT_SOURCE_DIR} FILES ${WHEEL_PUBLIC_HEADERS}
  FILE_SET generated_headers TYPE HEADERS BASE_DIRS ${PROJECT_BINARY_DIR}/include
  FILES ${PROJECT_BINARY_DIR}/include/wheel/version.hpp)

if(NOT WHEEL_INSTALL)
  return()
endif()

if(WHEEL_BUILD_GENERATOR)
  if(BUILD_SHARED_LIBS)
    # Finds libwheel from the installed tool wherever the prefix is moved to.
    file(RELATIVE_PATH WHEEL_LIB_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
    set_target_properties(wheelgen PROPERTIES INSTALL_RPATH "$ORIGIN/${WHEEL_LIB_FROM_BIN}")
  endif()
  install(TARGETS wheelgen RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
endif()
install(TARGETS wheel EXPORT wheelTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
  FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development
  FILE_SET generated_headers DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}) # for consumers whose CMake predates file sets

# The CMake package: find_package(wheel CONFIG) gives wheel::wheel, and finds GMP for it with
# the find module this build uses.
set(WHEEL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/wheel)
install(EXPORT wheelTargets NAMESPACE wheel:: DESTINATION ${WHEEL_CMAKE_DIR} COMPONENT development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/wheelConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/wheelConfig.cmake INSTALL_DESTINATION ${WHEEL_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/wheelConfigVersion.cmake
                                 COMPATIBILITY ${WHEEL_COMPATIBILITY})
install(FILES ${PROJECT_BINARY_DIR}/wheelConfig.cmake ${PROJECT_BINARY_DIR}/wheelConfigVersion.cmake
              ${PROJECT_SOURCE_DIR}/cmake/FindGmpxx.cmake
        DESTINATION ${WHEEL_CMAKE_DIR} COMPONENT development)

# wheel.pc names the prefix, which `cmake --install --prefix` and cpack choose only at install
# time; so it is written and installed then.
if(PC_GMPXX_FOUND)
  set(WHEEL_PC_REQUIRES "Requires: gmpxx")
  set(WHEEL_PC_GMP_LIBS "")
else()
  set(WHEEL_PC_REQUIRES "")
  set(WHEEL_PC_GMP_LIBS " -lgmpxx -lgmp")
endif()
install(CODE "
  set(WHEEL_PC_TEMPLATE [[${PROJECT_SOURCE_DIR}/cmake/wheel.pc.in]])
  set(WHEEL_PC_STAGE [[${PROJECT_BINARY_DIR}/pkgconfig]])
  set(WHEEL_LIBDIR [[${CMAKE_INSTALL_LIBDIR}]])
  set(WHEEL_INCLUDEDIR [[${CMAKE_INSTALL_INCLUDEDIR}]])
  set(WHEEL_VERSION [[${PROJECT_VERSION}]])
  set(WHEEL_PC_REQUIRES [[${WHEEL_PC_REQUIRES}]])
  set(WHEEL_PC_GMP_LIBS [[${WHEEL_PC_GMP_LIBS}]])
  include([[${PROJECT_SOURCE_DIR}/cmake/WritePkgConfig.cmake]])
" COMPONENT development)

# The documentation folder of each Debian package (the two packages' names): the copyright file,
# the notices of what the binaries carry from other projects, the README and the changelog; the
# library's guides in doc/ go with the library.
set(WHEEL_PACKAGE_DOCS ${PROJECT_SOURCE_DIR}/doc/copyright ${PROJECT_SOURCE_DIR}/THIRD-PARTY-NOTICES.md
                       ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
file(GLOB WHEEL_LIBRARY_GUIDES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/doc/*.md)
install(FILES ${WHEEL_PACKAGE_DOCS} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/wheelgen COMPONENT runtime)
install(FILES ${WHEEL_PACKAGE_DOCS} ${WHEEL_LIBRARY_GUIDES} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/libwheel-dev
        COMPONENT development)

if(NOT WHEEL_BUILD_GENERATOR)
  return()
endif()

# The manual page, with the version filled in; compressed as Debian installs manual pages.
configure_file(${PROJECT_SOURCE_DIR}/doc/wheelgen.1.in ${PROJECT_BINARY_DIR}/doc/wheelgen.1 @ONLY)
find_program(WHEEL_GZIP gzip)
if(WHEEL_GZIP)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/doc/wheelgen.1.gz
    COMMAND ${WHEEL_GZIP} -9nkf wheelgen.1
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/doc
    DEPENDS ${PROJECT_BINARY_DIR}/doc/wheelgen.1
    COMMENT "Compressing the manual page")
  add_custom_target(wheelgen_manual ALL DEPENDS ${PROJECT_BINARY_DIR}/doc/wheelgen.1.gz)
  install(FILES ${PROJECT_BINARY_DIR}/doc/wheelgen.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)
else()
  install(FILES ${PROJECT_BINARY_DIR}/doc/wheelgen.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)
endif()
