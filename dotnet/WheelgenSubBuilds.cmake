# The wheelgen binaries that Wheelgen.Tools carries, one per runtime identifier, and the commands
# that stage them as ${work}/tools/<rid>/<file name> for the pack. Sets stage_commands,
# shipped_binaries, sub_build_targets and WHEEL_NUGET_RIDS.
#
# A sub-build is a build of this source tree of its own under <build>/dotnet/sub/<rid>, configured
# once and rebuilt (target wheelgen only) with every pack. It links stripped through the Release
# flags, which leaves a toolchain file's own link flags (mingw's -static) as they are; zig's Mach-O
# linker keeps the symbol table all the same, so the macOS binaries are stripped in the stage by
# llvm-strip, which signs an arm64 one anew. The mingw and the macOS ones build their GMP once in
# their folders (cmake/CrossGmp.cmake).
include(ExternalProject)

set(toolchain_linux-arm64 ${PROJECT_SOURCE_DIR}/cmake/toolchains/aarch64-linux-gnu.cmake)
set(toolchain_win-x64 ${PROJECT_SOURCE_DIR}/cmake/toolchains/x86_64-w64-mingw32.cmake)
set(toolchain_osx-arm64 ${PROJECT_SOURCE_DIR}/cmake/toolchains/aarch64-macos.cmake)
set(toolchain_osx-x64 ${PROJECT_SOURCE_DIR}/cmake/toolchains/x86_64-macos.cmake)

set(stage_commands "")
set(shipped_binaries "")
set(sub_build_targets "")
set(WHEEL_NUGET_RIDS ${WHEEL_NUGET_RID})

function(stage rid binary)
  cmake_path(GET binary FILENAME name)
  set(commands
    COMMAND ${CMAKE_COMMAND} -E make_directory ${work}/tools/${rid}
    COMMAND ${CMAKE_COMMAND} -E copy ${binary} ${work}/tools/${rid}/${name})
  if(rid MATCHES "^osx-")
    # In place, so that the new signature names the file as it ships.
    list(APPEND commands COMMAND ${WHEEL_LLVM_STRIP} ${work}/tools/${rid}/${name})
  endif()
  set(stage_commands ${stage_commands} ${commands} PARENT_SCOPE)
  set(shipped_binaries ${shipped_binaries} ${binary} PARENT_SCOPE)
endfunction()

function(sub_build rid toolchain)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/sub/${rid})
  set(exe wheelgen)
  set(static -DWHEEL_FULLY_STATIC=ON)
  if(rid MATCHES "^win-")
    # The mingw toolchain links every executable statically already.
    set(exe wheelgen.exe)
    set(static "")
  elseif(rid MATCHES "^osx-")
    # macOS has no static C library: libSystem is the one library a program may load, and zig
    # links everything else (GMP, its libc++) in.
    set(static "")
  endif()
  set(toolchain_arg "")
  if(toolchain)
    set(toolchain_arg -DCMAKE_TOOLCHAIN_FILE=${toolchain})
  endif()
  ExternalProject_Add(wheelgen-${rid}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${dir}
    PREFIX ${CMAKE_CURRENT_BINARY_DIR}/sub/${rid}-steps
    CMAKE_ARGS ${toolchain_arg} ${static}
      -DCMAKE_BUILD_TYPE=Release
      -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-s
      -DWHEEL_WERROR=${WHEEL_WERROR}
      -DWHEEL_BUILD_TESTS=OFF
      -DWHEEL_INSTALL=OFF
      -DWHEEL_NUGET_SUB_BUILDS=OFF
      -DWHEEL_NUGET_CROSS_RIDS=
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${dir} --target wheelgen -j ${WHEEL_NUGET_JOBS}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${dir}/generator/${exe}
    USES_TERMINAL_BUILD ON)
  set(sub_build_targets ${sub_build_targets} wheelgen-${rid} PARENT_SCOPE)
  set(sub_binary ${dir}/generator/${exe} PARENT_SCOPE)
endfunction()

# The build machine's own runtime.
if(WHEEL_NUGET_SUB_BUILDS AND CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT WHEEL_FULLY_STATIC)
  sub_build(${WHEEL_NUGET_RID} "${CMAKE_TOOLCHAIN_FILE}")
  stage(${WHEEL_NUGET_RID} ${sub_binary})
else()
  # Stripped in the stage, where the build's own binary keeps its symbols.
  set(own ${CMAKE_CURRENT_BINARY_DIR}/own/$<TARGET_FILE_NAME:wheelgen>)
  set(stage_commands
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/own
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:wheelgen> ${own})
  if(CMAKE_STRIP)
    list(APPEND stage_commands COMMAND ${CMAKE_STRIP} ${own})
  endif()
  list(APPEND stage_commands
    COMMAND ${CMAKE_COMMAND} -E make_directory ${work}/tools/${WHEEL_NUGET_RID}
    COMMAND ${CMAKE_COMMAND} -E copy ${own} ${work}/tools/${WHEEL_NUGET_RID}/)
  set(shipped_binaries wheelgen)
endif()

if(WHEEL_NUGET_CROSS_RIDS MATCHES "osx-")
  find_program(WHEEL_LLVM_STRIP NAMES llvm-strip llvm-strip-14 DOC "llvm-strip, for the macOS binaries (Debian's llvm)")
  if(NOT WHEEL_LLVM_STRIP)
    message(FATAL_ERROR "WHEEL_NUGET_CROSS_RIDS: the macOS binaries need llvm-strip (scripts/install-deps.sh cross)")
  endif()
endif()
foreach(rid IN LISTS WHEEL_NUGET_CROSS_RIDS)
  if(NOT DEFINED toolchain_${rid})
    message(FATAL_ERROR "WHEEL_NUGET_CROSS_RIDS: no toolchain file for ${rid} (known: linux-arm64, win-x64, osx-arm64, osx-x64)")
  endif()
  if(NOT EXISTS ${toolchain_${rid}})
    message(FATAL_ERROR "WHEEL_NUGET_CROSS_RIDS: ${toolchain_${rid}} is missing")
  endif()
  sub_build(${rid} ${toolchain_${rid}})
  stage(${rid} ${sub_binary})
  list(APPEND WHEEL_NUGET_RIDS ${rid})
endforeach()
set(WHEEL_NUGET_RIDS ${WHEEL_NUGET_RIDS} CACHE INTERNAL "Runtimes whose wheelgen Wheelgen.Tools carries")
