#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace wheel::detail {

/// Tells, before each step of a run's memory is taken, whether the memory it shares with other
/// processes (a control group's) still holds what the run needs.
///
/// Runs started together in one control group each read the room before any of them has taken
/// its memory, and all see room for themselves where there is room for some: the kernel then
/// kills the runs it cannot serve. Taken in steps with this check before each, a run is refused
/// instead once the room no longer holds what it still needs and as much again as the others
/// took since the last reading (what they will likely take before the next). Alone, the room
/// falls only by what the run takes, and the check is exact.
class SharedRoomCheck {
  public:
    /// Reads the shared room now: nothing where no shared limit binds.
    using Reader = std::function<std::optional<std::uint64_t>()>;

    /// A check of a run that needs `need` bytes in all, reading the room with `read`.
    SharedRoomCheck(std::uint64_t need, Reader read);

    /// Returns whether the run may go on, `taken` bytes of its need taken so far. Once a
    /// reading finds no shared limit, returns true without reading again.
    bool may_go_on(std::uint64_t taken);

  private:
    struct Reading {
        std::uint64_t room;
        std::uint64_t taken;
    };

    std::uint64_t need_;
    Reader read_;
    std::optional<Reading> last_;
    bool unbounded_ = false;
};

} // namespace wheel::detail
