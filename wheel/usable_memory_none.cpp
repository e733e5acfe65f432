#include <optional>

#include "wheel/detail/usable_memory.hpp"

// What the process takes where the system tells no more than POSIX does (the BSDs, and the
// portable file set, WHEEL_PORTABLE_POSIX): its peak resident size stands for all of it. That is
// at least the resident size now, and every resident page is mapped, but a limit on the address
// space or the data counts mappings that were never resident, so under those the room may be
// overstated. ru_maxrss is in kilobytes on these systems. No memory limit shared with other
// processes is known.

namespace wheel::detail {

MemoryRoom system_memory_room()
{
    return room_within(posix_limits(), peak_resident_for_all(1024));
}

std::function<std::optional<std::uint64_t>()> shared_memory_reader()
{
    return [] { return std::optional<std::uint64_t>(); };
}

} // namespace wheel::detail
