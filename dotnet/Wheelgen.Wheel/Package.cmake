# The NuGet package Wheelgen.Wheel, the runtime library: `cmake --build <build> --target nuget`
# writes <build>/dotnet/packages/Wheelgen.Wheel.<version>.nupkg beside Wheelgen.Tools. Included by
# dotnet/CMakeLists.txt once the .NET SDK was found.
#
# As for Wheelgen.Tools, the restore and intermediate files and the package cache stay in the
# build tree, and a stale package of the same version is removed first. The restore takes
# System.Memory (netstandard2.0 only) and the net8.0 reference assemblies from the machine's
# configured NuGet source.
set(WHEEL_NUGET_LIBRARY ${WHEEL_NUGET_FEED}/Wheelgen.Wheel.${PROJECT_VERSION}.nupkg CACHE INTERNAL "The packed Wheelgen.Wheel")
set(library_dir ${CMAKE_CURRENT_LIST_DIR})
set(library_work ${CMAKE_CURRENT_BINARY_DIR}/pack-wheel)
file(GLOB_RECURSE library_sources CONFIGURE_DEPENDS ${library_dir}/*.cs)
wheel_release_notes_commands(library_notes_commands Wheelgen.Wheel ${library_work})
add_custom_command(OUTPUT ${WHEEL_NUGET_LIBRARY}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${WHEEL_NUGET_FEED}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${WHEEL_NUGET_LIBRARY}
  ${library_notes_commands}
  COMMAND ${CMAKE_COMMAND} -E env NUGET_PACKAGES=${library_work}/nuget-cache
    ${WHEEL_DOTNET} pack ${library_dir}/Wheelgen.Wheel.csproj -nologo -v quiet -nodeReuse:false
    -p:UseSharedCompilation=false -c Release
    -p:Version=${PROJECT_VERSION}
    -p:WheelgenReleaseNotes=${library_work}/release-notes.txt
    -p:BaseIntermediateOutputPath=${library_work}/obj/
    -p:BaseOutputPath=${library_work}/bin/
    -o ${WHEEL_NUGET_FEED}
  DEPENDS ${library_sources}
    ${library_dir}/Wheelgen.Wheel.csproj
    ${library_dir}/Directory.Build.props
    ${library_dir}/README.md
    ${PROJECT_SOURCE_DIR}/LICENSE
    ${PROJECT_SOURCE_DIR}/CHANGELOG.md
    ${PROJECT_SOURCE_DIR}/cmake/ReleaseNotes.cmake
    ${PROJECT_SOURCE_DIR}/cmake/PackageReleaseNotes.cmake
  COMMENT "Packing Wheelgen.Wheel ${PROJECT_VERSION}"
  VERBATIM)
add_custom_target(nuget_wheel DEPENDS ${WHEEL_NUGET_LIBRARY})
add_dependencies(nuget nuget_wheel)
