#pragma once

#include <cstddef>
#include <cstdint>

// What block_memory_posix.cpp asks of the system beyond POSIX's mmap: huge pages and making a
// mapping resident at once. Linux takes page_hints_linux.cpp (transparent huge pages, madvise);
// every other POSIX system (macOS, the BSDs) and the portable configuration
// (WHEEL_PORTABLE_POSIX) take page_hints_none.cpp, which offers neither, and so does Windows,
// whose blocks (block_memory_windows.cpp) ask for neither: large pages need a privilege.

namespace wheel::detail {

/// Returns the size of the huge pages that a large block is aligned to and rounded up to, 0 where
/// the system offers none to an ordinary mapping.
std::size_t huge_page_bytes();

/// Asks the system to back `length` bytes from `memory`, a whole number of huge pages from a
/// huge-page boundary, with huge pages. Only advice: the block works without it.
void prefer_huge_pages(std::uint8_t* memory, std::size_t length);

/// Makes the pages of `length` bytes from `memory` resident now rather than on first write,
/// where the system can; otherwise leaves them to come as they are written.
void populate_pages(std::uint8_t* memory, std::size_t length);

} // namespace wheel::detail
