#pragma once

#include <cstddef>
#include <string>

#include "wheel/error.hpp"
#include "wheel/int.hpp"

namespace wheel::detail {

// The one refusal of a gap cycle with a gap of 0 or less, whichever operation meets it.
inline Error not_positive_gap(std::size_t j, const Int& gap)
{
    return Error("gap " + std::to_string(j) + " of the cycle is not positive: " + gap.get_str());
}

} // namespace wheel::detail
