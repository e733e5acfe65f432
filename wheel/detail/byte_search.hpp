#pragma once

#include <bit>
#include <cstdint>

#include "wheel/detail/counters.hpp"
#include "wheel/gap_cycle.hpp"

namespace wheel::detail {

/// What the gap-cycle search over bytes did with its trials, in a build with WHEEL_COUNTERS:
/// the blocks of 64 trials its screen saw, the trials the screen let through, and the trials
/// checked in full (every trial below screened_from, and each one let through up to the one
/// accepted).
struct SearchTally {
    Counter blocks_screened;
    Counter let_through;
    Counter checked_in_full;

    void screened(std::uint64_t alive)
    {
        blocks_screened.add();
        let_through.add(static_cast<std::uint64_t>(std::popcount(alive)));
    }
    void checked() { checked_in_full.add(); }
};

/// A search of get_period over bytes, with the screen it was built for.
using ByteSearch = Slice<std::uint8_t> (*)(const Seq<std::uint8_t>& xs, SearchTally& tally);

/// The search with the vector screen this processor runs, or nullptr where there is none.
ByteSearch vector_byte_search();

/// get_period over bytes, telling `tally` what it did: the vector search where there is one,
/// else the sixteen-lane screen every build has (`vector` false: that one alone, for tests).
Slice<std::uint8_t> byte_period(const Seq<std::uint8_t>& xs, SearchTally& tally, bool vector = true);

} // namespace wheel::detail
