#pragma once

#include <string_view>

#include "wheel/wheel.hpp"

namespace wheelgen {

/// Returns the bytes that the compact search of a gap cycle of `cycle_length` gaps, and the
/// rendering of its table, add to the process from the start of the search on, at their peak:
/// the gap store's blocks, the sequence's chunk tables, the store's index, the sieve, the
/// rendering tables and the output buffer. The address space they add and the resident memory differ by about 1 %,
/// so one figure serves for every limit. Exact for the store, a bound for the rest.
wheel::Int compact_memory_need(const wheel::Int& cycle_length);

/// Returns the words that a refusal ends with for the limit that binds: "this machine has",
/// "the address-space limit leaves", ...
std::string_view limit_phrase(wheel::MemoryRoom::Limit limit);

} // namespace wheelgen
