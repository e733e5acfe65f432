#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace wheel {

/// Returns a block of `bytes` bytes (at least one) taken from the system directly rather than
/// from the heap: the process's address space grows by the block rounded up to whole pages, no
/// more, and a page counts as resident only once it is written. A large block is offered to the
/// system for huge pages where it has them. Throws std::bad_alloc when the system refuses.
std::shared_ptr<std::uint8_t[]> allocate_block(std::size_t bytes);

} // namespace wheel
