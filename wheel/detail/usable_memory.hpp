#pragma once

// The seams of usable_memory() that the tests drive with prepared trees of /proc and /sys
// files. Not installed: nothing outside this repository calls them.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "wheel/usable_memory.hpp"

namespace wheel::detail {

/// Returns usable_memory() with the cgroup limit read below `root` (cgroup_memory_limit).
std::size_t usable_memory(const std::filesystem::path& root);

/// Returns the tightest cgroup memory limit of this process, or nothing where none is set or
/// none can be read. Reads proc/self/cgroup, proc/self/mountinfo and the mounted cgroup files
/// below `root`, which is "/" on a running system and a prepared tree in a test.
std::optional<std::uint64_t> cgroup_memory_limit(const std::filesystem::path& root);

} // namespace wheel::detail
