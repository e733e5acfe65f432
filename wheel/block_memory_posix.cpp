#include "wheel/detail/block_memory.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>

#include "wheel/detail/page_hints.hpp"

namespace wheel::detail {

namespace {

using detail::huge_page_bytes;

std::size_t small_page()
{
    const long size = ::sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<std::size_t>(size) : 4096;
}

std::uint8_t* map_anonymous(std::size_t length)
{
    void* const memory = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return memory == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(memory);
}

// Maps `length`, whole huge pages, from a huge-page boundary: one huge page more is mapped and
// trimmed off at both ends. Where there is no room for that passing extra (a tight RLIMIT_AS),
// the plain mapping serves, its unaligned ends in small pages.
std::uint8_t* map_on_huge_pages(std::size_t length)
{
    const std::size_t huge_page = huge_page_bytes();
    if (std::uint8_t* const wide = map_anonymous(length + huge_page)) {
        const std::size_t head = (huge_page - reinterpret_cast<std::uintptr_t>(wide) % huge_page) % huge_page;
        if (head != 0) {
            ::munmap(wide, head);
        }
        ::munmap(wide + head + length, huge_page - head);
        return wide + head;
    }
    return map_anonymous(length);
}

} // namespace

std::size_t block_mapping_bytes(std::size_t bytes)
{
    // From half a huge page on, whole huge pages: each comes in one fault (about 0.1 ms for
    // 2 MiB on this project's machines, against 1.6 ms for its 512 small pages) and no end of
    // the block is left to small pages.
    const std::size_t huge_page = huge_page_bytes();
    const std::size_t unit = huge_page != 0 && bytes >= huge_page / 2 ? huge_page : small_page();
    const std::size_t length = bytes == 0 ? 1 : bytes;
    if (length > std::numeric_limits<std::size_t>::max() - std::max(huge_page, unit)) {
        return std::numeric_limits<std::size_t>::max();
    }
    return (length + unit - 1) / unit * unit;
}

void make_resident(std::span<std::uint8_t> bytes)
{
    detail::populate_pages(bytes.data(), bytes.size());
}

std::shared_ptr<std::uint8_t[]> allocate_block(std::size_t bytes, Residence residence)
{
    const std::size_t length = block_mapping_bytes(bytes);
    if (length == std::numeric_limits<std::size_t>::max()) {
        throw std::bad_alloc();
    }
    const std::size_t huge_page = huge_page_bytes();
    const bool on_huge_pages = huge_page != 0 && length >= huge_page;
    std::uint8_t* const memory = on_huge_pages ? map_on_huge_pages(length) : map_anonymous(length);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    if (on_huge_pages) {
        detail::prefer_huge_pages(memory, length);
    }
    if (residence == Residence::at_once) {
        make_resident({memory, length});
    }
    // Should the control block's allocation fail, shared_ptr unmaps the block before throwing.
    return {memory, [length](std::uint8_t* p) { ::munmap(p, length); }};
}

} // namespace wheel::detail
