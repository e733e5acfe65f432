#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "wheel/detail/usable_memory.hpp"

// The smallest Windows bound: physical memory and the address space left to the process.
// Windows has no control groups; a Job Object's memory limit is not read here yet.

namespace wheel {

namespace detail {

std::optional<std::uint64_t> cgroup_memory_limit(const std::filesystem::path& /*root*/)
{
    return std::nullopt;
}

std::size_t usable_memory(const std::filesystem::path& /*root*/)
{
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (GlobalMemoryStatusEx(&status) == 0) {
        return std::numeric_limits<std::size_t>::max(); // unknown: the allocator decides
    }
    const std::uint64_t least = std::min<std::uint64_t>(status.ullTotalPhys, status.ullAvailVirtual);
    return static_cast<std::size_t>(std::min<std::uint64_t>(least, std::numeric_limits<std::size_t>::max()));
}

} // namespace detail

std::size_t usable_memory()
{
    return detail::usable_memory({});
}

} // namespace wheel
