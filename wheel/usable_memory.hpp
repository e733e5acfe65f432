#pragma once

#include <cstddef>

namespace wheel {

/// Returns the bytes that this process may allocate at most, the default bound on what a wheel
/// may allocate: the least of the machine's physical memory, the address-space and data limits
/// (RLIMIT_AS, RLIMIT_DATA) and the memory limit of the process's control group (cgroup v2
/// memory.max, v1 memory.limit_in_bytes, the tightest on the way up to the root); the largest
/// size_t when none of them can be told. Reads /proc and /sys on each call, some microseconds.
std::size_t usable_memory();

} // namespace wheel
