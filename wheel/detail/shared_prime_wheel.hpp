#pragma once

#include "wheel/detail/shared_room.hpp"
#include "wheel/prime_wheel.hpp"

namespace wheel::detail {

/// prime_wheel with the room it shares with other processes read by `read_room`, where
/// prime_wheel reads the control groups' (shared_memory_reader): the tests' seam for a group
/// whose room changes between the run's checks.
PrimeWheel prime_wheel_sharing(int count, const MemoryRoom& room, CycleProgress on_progress,
                               SharedRoomCheck::Reader read_room);

} // namespace wheel::detail
