# Sourced by the .NET benchmark scripts.
#
# pack_into_fresh_folder NAME needs the .NET SDK, packs this tree's Wheelgen.Tools (release
# build) and sets version, feed (the folder of the package) and work: build/NAME, emptied, with a
# NuGet cache of its own (NUGET_PACKAGES), so that every run restores the package just packed.
pack_into_fresh_folder() {
  scripts/install-deps.sh test # hyperfine, time and jq
  command -v dotnet >/dev/null || { echo "$0: needs the .NET SDK (dotnet)" >&2; exit 1; }
  cmake --preset release >/dev/null
  cmake --build build/release --target nuget -j3 >/dev/null
  version=$(sed -n 's/^project(wheelgen VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  feed=$PWD/build/release/dotnet/packages
  work=$PWD/build/$1
  rm -rf "$work"
  mkdir -p "$work"
  export NUGET_PACKAGES=$work/nuget-packages
}

# keep_build_servers: as on a developer's machine, build nodes and the compiler server stay up
# between builds, and are shut down on exit; json is a scratch file for hyperfine's results.
keep_build_servers() {
  export MSBUILDDISABLENODEREUSE=0 DOTNET_CLI_USE_MSBUILD_SERVER=1
  json=$(mktemp)
  trap 'rm -f "$json"; dotnet build-server shutdown >/dev/null 2>&1 || true' EXIT
}

# write_feed_config DIR writes DIR/nuget.config, which takes packages from the feed alone.
write_feed_config() {
  cat >"$1/nuget.config" <<CONFIG
<?xml version="1.0" encoding="utf-8"?>
<configuration><packageSources><clear /><add key="wheelgen" value="$feed" /></packageSources></configuration>
CONFIG
}
