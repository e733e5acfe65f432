#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "wheel/usable_memory.hpp"

// The seams of memory_room() on Linux that the tests drive with prepared trees of /proc and /sys
// files and with fake readers. Not installed: nothing outside this repository calls them.

namespace wheel::detail {

/// Returns the least room that the memory limits of this process's control groups leave, from
/// its cgroup up to the root: each limit less what its group uses, its inactive file cache not
/// counted, as the kernel reclaims that before it refuses memory. Nothing where no limit is set
/// or none can be read. Reads proc/self/cgroup, proc/self/mountinfo and the mounted cgroup
/// files below `root`, which is "/" on a running system.
std::optional<std::uint64_t> cgroup_memory_room(const std::filesystem::path& root);

/// Returns memory_room() with the control groups read below `root`.
MemoryRoom memory_room(const std::filesystem::path& root);

/// Returns everything that `read` hands over until it returns 0 (the end) or less (an error):
/// /proc hands over whole lines, so a read comes back short whenever the next line does not
/// fit, long before the end.
std::string read_to_end(const std::function<std::ptrdiff_t(std::span<char>)>& read);

/// Returns the whole text of a file (read_to_end), empty when it cannot be read. Plain reads,
/// not a stream: in a sandbox each system call into /proc or /sys costs microseconds, and a
/// stream makes more.
std::string text_of(const std::filesystem::path& file);

} // namespace wheel::detail
