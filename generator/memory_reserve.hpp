#pragma once

#include <cstddef>

namespace wheelgen {

/// Sets `bytes` aside for the failure path and returns whether it could. The first allocation
/// through operator new that fails gives them back before it throws std::bad_alloc, so that the
/// exception, which needs memory of its own, can be thrown at all: under a tight address-space
/// limit the C++ runtime's emergency store for exceptions may never have been allocated, and a
/// std::bad_alloc without memory ends the program by std::terminate instead of a report.
bool reserve_memory_for_failures(std::size_t bytes = std::size_t{16} << 10);

} // namespace wheelgen
