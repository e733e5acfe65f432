#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "run_wheelgen.hpp"
#include "wheel/usable_memory.hpp"

/// A soft limit that bounds the memory room, and the limit the room then names.
struct SoftLimit {
    int resource;
    wheel::MemoryRoom::Limit limit;
};

/// The address-space and data limits, which every POSIX system has.
inline constexpr SoftLimit soft_limits[] = {{RLIMIT_AS, wheel::MemoryRoom::Limit::address_space},
                                            {RLIMIT_DATA, wheel::MemoryRoom::Limit::data}};

/// Runs `report` in a forked child whose soft limit of `resource` is `bytes`, and returns the
/// text it returned and the child's exit status; where the system refuses the limit, the reason
/// and limit_refused_status.
inline std::pair<std::string, int> with_soft_limit(int resource, std::uint64_t bytes,
                                                   const std::function<std::string()>& report)
{
    return in_child([&](int fd) {
        soft_limit_or_leave(fd, resource, static_cast<rlim_t>(bytes));
        const std::string text = report();
        (void)::write(fd, text.data(), text.size());
    });
}
