#pragma once

#include <string>

#include "wheel/usable_memory.hpp"

namespace wheel::detail {

// The words that end a memory refusal, naming the limit that binds: "this machine has", "the
// address-space limit leaves", ..., "the given room of N bytes".
std::string room_words(const MemoryRoom& room);

} // namespace wheel::detail
