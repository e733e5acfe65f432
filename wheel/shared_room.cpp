#include "wheel/detail/shared_room.hpp"

#include <algorithm>
#include <utility>

namespace wheel::detail {

SharedRoomCheck::SharedRoomCheck(std::uint64_t need, Reader read) : need_(need), read_(std::move(read)) {}

bool SharedRoomCheck::may_go_on(std::uint64_t taken)
{
    if (unbounded_) {
        return true;
    }
    const std::optional<std::uint64_t> room = read_();
    if (!room) {
        unbounded_ = true;
        return true;
    }
    // The room fell by what this run took since the last reading and by what the others took.
    std::uint64_t others = 0;
    if (last_) {
        const std::uint64_t fell = last_->room - std::min(last_->room, *room);
        const std::uint64_t mine = taken - std::min(taken, last_->taken);
        others = fell - std::min(fell, mine);
    }
    last_ = Reading{*room, taken};
    const std::uint64_t still = need_ - std::min(need_, taken);
    return *room >= still && *room - still >= others;
}

} // namespace wheel::detail
