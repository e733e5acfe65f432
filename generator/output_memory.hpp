#pragma once

#include <cstdint>

#include "wheel/usable_memory.hpp"

// Where the output itself takes memory: a file on a file system whose pages stay in memory.
// Linux tells by fstatfs (output_memory_linux.cpp); elsewhere none is known
// (output_memory_none.cpp).

namespace wheelgen {

/// Returns whether fd is a regular file on tmpfs or ramfs, whose pages the kernel charges to the
/// writer's control group and keeps in memory (tmpfs moves them to swap at most, never drops
/// them): what is written there counts in the run's memory as its own pages do.
bool output_held_in_memory(int fd);

/// Returns the room of this run once `bytes` more are written to such a file: they count against
/// the control group's limit and the machine's memory, as resident pages do, and not against the
/// address-space or data limits. wheel::memory_room() where no such file is known.
wheel::MemoryRoom room_beside_output(std::uint64_t bytes);

} // namespace wheelgen
