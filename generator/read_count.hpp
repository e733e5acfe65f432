#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace wheelgen {

/// Returns the count of base primes read from the first argument (further arguments are
/// ignored). Throws Failure when there is no argument or the first one is not a readable number.
std::int32_t read_count(std::span<const std::string_view> args);

} // namespace wheelgen
