#pragma once

/// True in a build under AddressSanitizer or ThreadSanitizer: their runtimes reserve far more
/// address space than a test's resource limit leaves, and their operator new ends the process
/// instead of throwing std::bad_alloc.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool under_sanitizer = true;
#else
inline constexpr bool under_sanitizer = false;
#endif

/// True under ThreadSanitizer, whose allocator ends the process on a request it cannot serve
/// (status 66) even where a null return is allowed, so no allocation hook gets to see it.
#if defined(__SANITIZE_THREAD__)
inline constexpr bool under_thread_sanitizer = true;
#else
inline constexpr bool under_thread_sanitizer = false;
#endif
