/*
 * Replaces the program's global operator new and delete with malloc and free, and between start
 * and stop keeps the largest size requested in an atomic.
 */
#include "largest_request.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> watching{false};
std::atomic<std::size_t> largest{0};

} // namespace

namespace largest_request_detail {

void start()
{
    largest.store(0);
    watching.store(true);
}

std::size_t stop()
{
    watching.store(false);
    return largest.load();
}

} // namespace largest_request_detail

void* operator new(std::size_t size)
{
    if (watching.load(std::memory_order_relaxed) && size > largest.load(std::memory_order_relaxed)) {
        largest.store(size, std::memory_order_relaxed);
    }
    // malloc(0) may return null, which would count here as exhaustion, so an empty request takes
    // one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
