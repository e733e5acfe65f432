#include "wheel/usable_memory.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "wheel/detail/usable_memory.hpp"

namespace wheel {

namespace {

constexpr std::uint64_t unbounded = std::numeric_limits<std::uint64_t>::max();

std::uint64_t physical_memory()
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

// The bytes of a "Name:   value kB" line of /proc/self/status; 0 where it cannot be read.
std::uint64_t status_bytes(std::string_view status, std::string_view name)
{
    for (std::size_t at = 0; at < status.size();) {
        std::size_t end = status.find('\n', at);
        end = end == std::string_view::npos ? status.size() : end;
        std::string_view line = status.substr(at, end - at);
        if (line.size() > name.size() && line.starts_with(name) && line[name.size()] == ':') {
            line.remove_prefix(std::min(line.size(), line.find_first_not_of(" \t", name.size() + 1)));
            std::uint64_t kb = 0;
            const auto [next, error] = std::from_chars(line.data(), line.data() + line.size(), kb);
            return error == std::errc() && kb <= unbounded / 1024 ? kb * 1024 : 0;
        }
        at = end + 1;
    }
    return 0;
}

// What a limit leaves once `used` bytes of what it counts are taken.
std::uint64_t left(std::uint64_t limit, std::uint64_t used)
{
    return limit == unbounded ? unbounded : limit - std::min(limit, used);
}

} // namespace

namespace detail {

MemoryRoom memory_room(const std::filesystem::path& root)
{
    // The kernel counts RLIMIT_AS against the whole address space mapped (VmSize) and RLIMIT_DATA
    // against the writable private mappings (VmData); the machine's memory and a control group
    // count resident pages.
    const std::string status = text_of(root / "proc/self/status");
    using Limit = MemoryRoom::Limit;
    MemoryRoom room{left(physical_memory(), status_bytes(status, "VmRSS")), Limit::machine};
    const auto bound = [&room](std::uint64_t bytes, Limit limit) {
        if (bytes < room.bytes) {
            room = {bytes, limit};
        }
    };
    bound(left(soft_limit(RLIMIT_AS), status_bytes(status, "VmSize")), Limit::address_space);
    bound(left(soft_limit(RLIMIT_DATA), status_bytes(status, "VmData")), Limit::data);
    bound(cgroup_memory_room(root).value_or(unbounded), Limit::control_group);
    return room;
}

} // namespace detail

MemoryRoom memory_room()
{
    return detail::memory_room("/");
}

std::size_t usable_memory()
{
    return static_cast<std::size_t>(
        std::min<std::uint64_t>(memory_room().bytes, std::numeric_limits<std::size_t>::max()));
}

} // namespace wheel
