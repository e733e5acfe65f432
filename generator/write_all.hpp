#pragma once

#include <string_view>

#include "generator/system.hpp"

namespace wheelgen {

/// Writes all of `text` to fd, going on after a short write or an interrupted call, and waiting
/// while a non-blocking fd is full. Returns 0, or the errno of the call that failed.
/// Allocates nothing.
int write_all(int fd, std::string_view text, const SystemCalls& calls = {});

} // namespace wheelgen
