# The Debian packages of a build with BUILD_SHARED_LIBS=ON, checked as debian_packages.cmake
# checks this build's: libwheel-dev, with what it depends on, builds and runs a program through
# pkg-config and serves find_package, although the shared library lies in the tool's package.
# Run as cmake -P with -D REPO= -D WORK= -D GENERATOR= -D BUILD_TYPE= and what
# debian_packages.cmake takes (CPACK DPKG_DEB VERSION PKG_CONFIG CXX CXX_FLAGS GMP_VERSION SOURCE).
include(${CMAKE_CURRENT_LIST_DIR}/../require_inputs.cmake)
require_inputs(REPO WORK GENERATOR BUILD_TYPE CPACK DPKG_DEB VERSION CXX SOURCE)
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${REPO} -B ${WORK}/build -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
                        -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DBUILD_SHARED_LIBS=ON
                RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT failed)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build RESULT_VARIABLE failed OUTPUT_VARIABLE out
                  ERROR_VARIABLE out)
endif()
if(failed)
  message(FATAL_ERROR "the build with BUILD_SHARED_LIBS=ON failed:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -DCPACK=${CPACK} -DDPKG_DEB=${DPKG_DEB}
                        -DCONFIG_FILE=${WORK}/build/CPackConfig.cmake -DOUT=${WORK}/deb -DVERSION=${VERSION}
                        -DPKG_CONFIG=${PKG_CONFIG} -DCXX=${CXX} -DGMP_VERSION=${GMP_VERSION} -DCXX_FLAGS=
                        -DSOURCE=${SOURCE} -P ${CMAKE_CURRENT_LIST_DIR}/debian_packages.cmake
                RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(failed)
  message(FATAL_ERROR "the packages of the shared build are not as they should be")
endif()
