#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

// The gap store's blocks, taken from the system directly. block_memory_posix.cpp on every POSIX
// system (mmap alone; Linux's huge pages and residence come from page_hints_linux.cpp, the other
// systems and WHEEL_PORTABLE_POSIX take page_hints_none.cpp), block_memory_windows.cpp on Windows.

namespace wheel::detail {

/// When the pages of a block become resident: as they are first written, or all at once when the
/// block is taken, where the system can do that, so that others who share the memory (a control
/// group) see at once what the block will take.
enum class Residence { on_first_write, at_once };

/// Returns a block of `bytes` bytes (at least one) taken from the system directly rather than
/// from the heap: the process's address space grows by block_mapping_bytes(bytes), no more. A
/// large block is offered to the system for huge pages where it has them. Throws std::bad_alloc
/// when the system refuses.
std::shared_ptr<std::uint8_t[]> allocate_block(std::size_t bytes, Residence residence = Residence::on_first_write);

/// Makes the pages of `bytes`, a part of a block that starts on a page boundary, resident now
/// where the system can, so that others who share the memory see them taken; elsewhere they
/// come as they are first written.
void make_resident(std::span<std::uint8_t> bytes);

/// The bytes that allocate_block(bytes) maps: `bytes` rounded up to whole pages, and from half
/// a huge page on to whole huge pages where the system has them. SIZE_MAX when that does not fit.
std::size_t block_mapping_bytes(std::size_t bytes);

} // namespace wheel::detail
