#pragma once

#include <string_view>

#include "generator/system.hpp"

namespace wheelgen {

/// What write_all returns for a write that took none of a non-empty text and reported no error,
/// as a misbehaving device or FUSE file system may: no errno has that value.
inline constexpr int took_no_bytes = -1;

/// Writes all of `text` to fd, going on after a short write or an interrupted call, and waiting
/// while a non-blocking fd is full. Returns 0, the errno of the call that failed, or
/// took_no_bytes at the first write that took nothing: asking again would only spin.
/// Allocates nothing.
int write_all(int fd, std::string_view text, const SystemCalls& calls = {});

} // namespace wheelgen
