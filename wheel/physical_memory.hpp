#pragma once

#include <cstddef>

namespace wheel {

/// Returns the machine's physical memory in bytes (the largest size_t when it cannot be
/// told), the default bound on what a wheel may allocate.
std::size_t physical_memory();

} // namespace wheel
