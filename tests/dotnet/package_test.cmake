# The test dotnet_package: the packed Wheelgen.Tools checked by check_package.cmake. Included by
# tests/dotnet and, in a build without the tests (the package preset), by the top-level project.
# What the shipped binaries load is checked only where they are linked as for a release: the
# fully static sub-build's always; this build's own (packed where it is not Linux, or is itself
# fully static) not in a sanitizer or debug build, which loads its runtimes besides.
set(release_like OFF)
if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$" AND WHEEL_STATIC_RUNTIME
   AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  set(release_like ON)
endif()
if(WHEEL_NUGET_SUB_BUILDS AND CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT WHEEL_FULLY_STATIC)
  set(release_like ON)
endif()
find_program(WHEEL_PACKAGE_QEMU_AARCH64 qemu-aarch64)
find_program(WHEEL_PACKAGE_WINE wine)
string(REPLACE ";" "," rids "${WHEEL_NUGET_RIDS}")
add_test(NAME dotnet_package
  COMMAND ${CMAKE_COMMAND}
    -D CHECK_LIBRARIES=${release_like}
    -D PACKAGE=${WHEEL_NUGET_PACKAGE}
    -D VERSION=${PROJECT_VERSION}
    -D GMP_VERSION=${PC_GMPXX_VERSION}
    -D RIDS=${rids}
    -D EXPECTED_TABLE=${PROJECT_SOURCE_DIR}/tests/expected_table.sh
    -D QEMU_AARCH64=${WHEEL_PACKAGE_QEMU_AARCH64}
    -D WINE=${WHEEL_PACKAGE_WINE}
    -D WORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/package-check
    -P ${CMAKE_CURRENT_LIST_DIR}/check_package.cmake)
if(NOT WHEEL_DOTNET)
  set_tests_properties(dotnet_package PROPERTIES DISABLED TRUE)
endif()

# The package's Windows half run by MSBuild on Windows' own .NET, under wine.
include(${CMAKE_CURRENT_LIST_DIR}/../wine/windows_msbuild_test.cmake)

add_test(NAME dotnet_library_package
  COMMAND ${CMAKE_COMMAND}
    -D PACKAGE=${WHEEL_NUGET_LIBRARY}
    -D VERSION=${PROJECT_VERSION}
    -D WORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/library-package-check
    -P ${CMAKE_CURRENT_LIST_DIR}/check_library_package.cmake)
if(NOT WHEEL_DOTNET)
  set_tests_properties(dotnet_library_package PROPERTIES DISABLED TRUE)
endif()
