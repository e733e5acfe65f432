#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace wheel {

/// Returns the bytes that this process may allocate at most, the default bound on what a wheel
/// may allocate: the least of the machine's physical memory, the address-space and data limits
/// (RLIMIT_AS, RLIMIT_DATA) and the memory limit of the process's control group (cgroup v2
/// memory.max, v1 memory.limit_in_bytes, the tightest on the way up to the root); the largest
/// size_t when none of them can be told. Reads /proc and /sys on each call, some microseconds.
std::size_t usable_memory();

namespace detail {

/// Returns usable_memory() with the cgroup limit read below `root` (cgroup_memory_limit).
std::size_t usable_memory(const std::filesystem::path& root);

/// Returns the tightest cgroup memory limit of this process, or nothing where none is set or
/// none can be read. Reads proc/self/cgroup, proc/self/mountinfo and the mounted cgroup files
/// below `root`, which is "/" on a running system and a prepared tree in a test.
std::optional<std::uint64_t> cgroup_memory_limit(const std::filesystem::path& root);

} // namespace detail

} // namespace wheel
