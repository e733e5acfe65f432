#pragma once

#include <gmpxx.h>

namespace wheel {

/// The arbitrary-precision integer of every prime, candidate, gap, sum and index.
using Int = mpz_class;

} // namespace wheel
