#include "wheel/usable_memory.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <limits>

#include "wheel/detail/usable_memory.hpp"

// What every POSIX system tells about memory, and the arithmetic of the room. What the process
// takes comes from the system's own file beside this one (wheel/detail/usable_memory.hpp says
// which system takes which).

namespace wheel::detail {

namespace {

constexpr std::uint64_t unbounded = std::numeric_limits<std::uint64_t>::max();

std::uint64_t machine_memory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page_size <= 0) {
        return unbounded; // unknown: the allocator decides
    }
    const auto pages_u = static_cast<std::uint64_t>(pages);
    const auto page_size_u = static_cast<std::uint64_t>(page_size);
    return pages_u > unbounded / page_size_u ? unbounded : pages_u * page_size_u;
}

std::uint64_t soft_limit(int resource)
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return unbounded;
    }
    return static_cast<std::uint64_t>(limit.rlim_cur);
}

// What a limit leaves once `used` bytes of what it counts are taken.
std::uint64_t left(std::uint64_t limit, std::uint64_t used)
{
    return limit == unbounded ? unbounded : limit - std::min(limit, used);
}

} // namespace

MemoryRoom room_within(const MemoryLimits& limits, const ProcessMemory& taken)
{
    using Limit = MemoryRoom::Limit;
    MemoryRoom room{left(limits.machine, taken.resident), Limit::machine};
    const auto bound = [&room](std::uint64_t bytes, Limit limit) {
        if (bytes < room.bytes) {
            room = {bytes, limit};
        }
    };
    bound(left(limits.address_space, taken.mapped), Limit::address_space);
    bound(left(limits.data, taken.data), Limit::data);
    bound(limits.control_group, Limit::control_group);
    return room;
}

MemoryLimits posix_limits()
{
    return {machine_memory(), soft_limit(RLIMIT_AS), soft_limit(RLIMIT_DATA), unbounded};
}

ProcessMemory peak_resident_for_all(std::uint64_t max_rss_unit)
{
    rusage usage{};
    std::uint64_t peak = 0;
    if (getrusage(RUSAGE_SELF, &usage) == 0 && usage.ru_maxrss > 0 &&
        static_cast<std::uint64_t>(usage.ru_maxrss) <= unbounded / max_rss_unit) {
        peak = static_cast<std::uint64_t>(usage.ru_maxrss) * max_rss_unit;
    }
    return {peak, peak, peak};
}

ProcessMemory process_memory_of_task(const TaskVmInfo& info)
{
    // XNU counts both RLIMIT_AS and RLIMIT_DATA against the size of the whole map, whatever its
    // mappings are (vm_map_enter), and refuses a limit below the map's present size. The
    // footprint is what the machine's memory pressure counts: the dirty, compressed and wired
    // pages the task owns.
    return {info.phys_footprint.value_or(info.resident_size), info.virtual_size, info.virtual_size};
}

std::string read_to_end(const std::function<std::ptrdiff_t(std::span<char>)>& read)
{
    std::string text;
    std::array<char, 4096> buffer{};
    for (std::ptrdiff_t n = 0; (n = read(buffer)) > 0;) {
        text.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return text;
}

std::string text_of(const std::filesystem::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    std::string text = read_to_end([fd](std::span<char> buffer) { return ::read(fd, buffer.data(), buffer.size()); });
    ::close(fd);
    return text;
}

} // namespace wheel::detail

namespace wheel {

MemoryRoom memory_room()
{
    return detail::system_memory_room();
}

std::size_t usable_memory()
{
    return static_cast<std::size_t>(
        std::min<std::uint64_t>(memory_room().bytes, std::numeric_limits<std::size_t>::max()));
}

} // namespace wheel
