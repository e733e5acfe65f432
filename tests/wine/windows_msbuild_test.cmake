# The test wine_msbuild_host (windows_msbuild.cmake): the packed package's targets and task run by
# the real MSBuild engine on Windows' own .NET under wine. Included by package_test.cmake; added
# where the package carries win-x64 and linux-x64 and wine and the .NET SDK are found.
if(WHEEL_DOTNET AND WHEEL_PACKAGE_WINE AND "win-x64" IN_LIST WHEEL_NUGET_RIDS AND "linux-x64" IN_LIST WHEEL_NUGET_RIDS)
  add_test(NAME wine_msbuild_host
    COMMAND ${CMAKE_COMMAND}
      -D DOTNET=${WHEEL_DOTNET}
      -D WINE=${WHEEL_PACKAGE_WINE}
      -D HOST_PROJECT=${CMAKE_CURRENT_LIST_DIR}/msbuild_host/WheelgenHost.csproj
      -D PACKAGE=${WHEEL_NUGET_PACKAGE}
      -D EXPECTED_TABLE=${PROJECT_SOURCE_DIR}/tests/expected_table.sh
      -D WORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/msbuild-host
      -P ${CMAKE_CURRENT_LIST_DIR}/windows_msbuild.cmake)
  set_tests_properties(wine_msbuild_host PROPERTIES TIMEOUT 900)
endif()
