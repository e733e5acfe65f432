#include "generator/output_memory.hpp"

namespace wheelgen {

// No file system here is known to hold its files in memory: the output counts in no limit.

bool output_held_in_memory(int /*fd*/)
{
    return false;
}

wheel::MemoryRoom room_beside_output(std::uint64_t /*bytes*/)
{
    return wheel::memory_room();
}

} // namespace wheelgen
