# A program and a libwheel built one with _GLIBCXX_DEBUG and one without do not link, both ways,
# and the linker names the symbol that says why; built alike they link and run. The library of
# the other kind is built here from REPO, the library alone. Run as cmake -P with -D CXX=
# -D CXX_FLAGS= -D REPO= -D BUILD= -D LIBRARY= -D SOURCE= -D WORK= -D GENERATOR= -D BUILD_TYPE=.
include(${CMAKE_CURRENT_LIST_DIR}/../require_inputs.cmake)
require_inputs(CXX CXX_FLAGS REPO BUILD LIBRARY SOURCE WORK GENERATOR BUILD_TYPE)
separate_arguments(flags UNIX_COMMAND "${CXX_FLAGS}")
set(with_debug program_built_with_GLIBCXX_DEBUG_needs_libwheel_built_with_it_too)
set(without_debug program_built_without_GLIBCXX_DEBUG_needs_libwheel_built_without_it_too)
if(CXX_FLAGS MATCHES "-D_GLIBCXX_DEBUG")
  set(this_kind -D_GLIBCXX_DEBUG)
  set(other_kind -U_GLIBCXX_DEBUG)
  set(this_symbol ${with_debug})
  set(other_symbol ${without_debug})
else()
  set(this_kind -U_GLIBCXX_DEBUG)
  set(other_kind -D_GLIBCXX_DEBUG)
  set(this_symbol ${without_debug})
  set(other_symbol ${with_debug})
endif()

file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${REPO} -B ${WORK}/library -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
                        "-DCMAKE_CXX_FLAGS=${CXX_FLAGS} ${other_kind}" -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
                        -DWHEEL_BUILD_GENERATOR=OFF -DWHEEL_INSTALL=OFF
                RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT failed)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/library --target wheel
                  RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
endif()
if(failed)
  message(FATAL_ERROR "the library built ${other_kind} failed:\n${out}")
endif()
file(GLOB_RECURSE other_library ${WORK}/library/wheel/libwheel.*)
list(GET other_library 0 other_library)

# Links SOURCE with `kind` against `library` from `build`; sets `linked` and `output`.
function(link_program name kind library build)
  execute_process(COMMAND ${CXX} -std=c++20 ${flags} ${kind} -I ${REPO} -I ${build}/include ${SOURCE} ${library}
                          -lgmpxx -lgmp -o ${WORK}/${name}
                  RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(failed)
    set(linked FALSE PARENT_SCOPE)
  else()
    set(linked TRUE PARENT_SCOPE)
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

link_program(other_against_this "${other_kind}" ${LIBRARY} ${BUILD})
if(linked OR NOT output MATCHES "undefined reference to `wheel::detail::${other_symbol}'")
  message(FATAL_ERROR "a program built ${other_kind} against this ${this_kind} library should fail to link "
                      "naming ${other_symbol}:\n${output}")
endif()
link_program(this_against_other "${this_kind}" ${other_library} ${WORK}/library)
if(linked OR NOT output MATCHES "undefined reference to `wheel::detail::${this_symbol}'")
  message(FATAL_ERROR "a program built ${this_kind} against a ${other_kind} library should fail to link "
                      "naming ${this_symbol}:\n${output}")
endif()
link_program(other_against_other "${other_kind}" ${other_library} ${WORK}/library)
if(NOT linked)
  message(FATAL_ERROR "a program built ${other_kind} against a library built so too should link:\n${output}")
endif()
get_filename_component(library_dir ${other_library} DIRECTORY)
set(ENV{LD_LIBRARY_PATH} ${library_dir}) # where the library is a shared one
execute_process(COMMAND ${WORK}/other_against_other RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(failed OR NOT out MATCHES "the 2-3-5 cycle has 8 gaps summing to 30")
  message(FATAL_ERROR "the program built ${other_kind} with its library failed (${failed}):\n${out}")
endif()
message(STATUS "mixed builds fail to link naming ${this_symbol} and ${other_symbol}; built alike they run")
