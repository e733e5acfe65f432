#pragma once

#include <string>

#include "wheel/usable_memory.hpp"

namespace wheel::detail {

/// Returns the words that end a memory refusal ("... needs more memory than " and these) for the
/// limit that binds `room`: "this machine has", "the memory limit of its control group leaves",
/// "the given room of N bytes" and so on.
std::string limit_words(const MemoryRoom& room);

} // namespace wheel::detail
