// Fails one allocation of the process on purpose, loaded into a run by LD_PRELOAD: the N-th call
// of malloc, calloc, realloc or aligned_alloc (N from WHEELGEN_FAIL_ALLOCATION) returns null with
// ENOMEM. With WHEELGEN_COUNT_ALLOCATIONS set to a file, the count of calls is written there
// when the process exits normally.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

using Malloc = void* (*)(std::size_t);
using Calloc = void* (*)(std::size_t, std::size_t);
using Realloc = void* (*)(void*, std::size_t);
using Free = void (*)(void*);
using AlignedAlloc = void* (*)(std::size_t, std::size_t);

Malloc real_malloc = nullptr;
Calloc real_calloc = nullptr;
Realloc real_realloc = nullptr;
Free real_free = nullptr;
AlignedAlloc real_aligned_alloc = nullptr;

// dlsym may allocate while the real functions are looked up: those few bytes come from here.
alignas(std::max_align_t) char bootstrap[4096];
std::size_t bootstrap_used = 0;
bool resolving = false;

std::atomic<long> calls{0};
long fail_at = -1;

bool from_bootstrap(const void* p)
{
    return p >= bootstrap && p < bootstrap + sizeof bootstrap;
}

void* bootstrap_bytes(std::size_t size)
{
    const std::size_t at =
        (bootstrap_used + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
    if (at + size > sizeof bootstrap) {
        return nullptr;
    }
    bootstrap_used = at + size;
    return bootstrap + at;
}

void resolve()
{
    if (real_malloc != nullptr || resolving) {
        return;
    }
    resolving = true;
    real_malloc = reinterpret_cast<Malloc>(dlsym(RTLD_NEXT, "malloc"));
    real_calloc = reinterpret_cast<Calloc>(dlsym(RTLD_NEXT, "calloc"));
    real_realloc = reinterpret_cast<Realloc>(dlsym(RTLD_NEXT, "realloc"));
    real_free = reinterpret_cast<Free>(dlsym(RTLD_NEXT, "free"));
    real_aligned_alloc = reinterpret_cast<AlignedAlloc>(dlsym(RTLD_NEXT, "aligned_alloc"));
    // getenv allocates nothing.
    const char* const n = std::getenv("WHEELGEN_FAIL_ALLOCATION");
    fail_at = n != nullptr ? std::strtol(n, nullptr, 10) : -1;
    resolving = false;
}

// Counts the call; true for the one that is to fail.
bool fails()
{
    return ++calls == fail_at;
}

struct CountAtExit {
    ~CountAtExit()
    {
        const char* const file = std::getenv("WHEELGEN_COUNT_ALLOCATIONS");
        if (file == nullptr) {
            return;
        }
        char text[32];
        long n = calls.load();
        std::size_t at = sizeof text;
        do {
            text[--at] = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n != 0);
        const int fd = ::open(file, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            (void)::write(fd, text + at, sizeof text - at);
            ::close(fd);
        }
    }
} count_at_exit;

} // namespace

extern "C" {

void* malloc(std::size_t size) noexcept
{
    resolve();
    if (real_malloc == nullptr) {
        return bootstrap_bytes(size);
    }
    if (fails()) {
        errno = ENOMEM;
        return nullptr;
    }
    return real_malloc(size);
}

void* calloc(std::size_t nmemb, std::size_t size) noexcept
{
    resolve();
    if (real_calloc == nullptr) {
        return bootstrap_bytes(nmemb * size); // zero already: static storage, used once
    }
    if (fails()) {
        errno = ENOMEM;
        return nullptr;
    }
    return real_calloc(nmemb, size);
}

void* realloc(void* ptr, std::size_t size) noexcept
{
    resolve();
    if (fails()) {
        errno = ENOMEM;
        return nullptr;
    }
    if (from_bootstrap(ptr)) {
        void* const moved = real_malloc(size);
        if (moved != nullptr) {
            std::memcpy(moved, ptr,
                        std::min<std::size_t>(size, bootstrap + sizeof bootstrap - static_cast<char*>(ptr)));
        }
        return moved;
    }
    return real_realloc(ptr, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept
{
    resolve();
    if (fails()) {
        errno = ENOMEM;
        return nullptr;
    }
    return real_aligned_alloc(alignment, size);
}

void free(void* ptr) noexcept
{
    if (ptr == nullptr || from_bootstrap(ptr)) {
        return;
    }
    resolve();
    real_free(ptr);
}

} // extern "C"
