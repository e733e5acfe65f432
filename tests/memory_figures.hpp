#pragma once

/// True where the memory bound reads the system's own account of the process (Linux's
/// /proc/self/status, macOS's task_info): only then does it know the address space mapped and
/// the data written, which RLIMIT_AS and RLIMIT_DATA count. The portable POSIX file set
/// (WHEEL_PORTABLE_POSIX, and the systems without files of their own) knows the peak resident
/// size alone, so under those limits its bound is no exact one.
inline constexpr bool bound_knows_mapped_bytes = WHEEL_TESTS_MAP_SIZE_KNOWN != 0;

/// Why the bound's exactness under RLIMIT_AS and RLIMIT_DATA is not tested in the portable file set.
inline constexpr const char* mapped_bytes_unknown =
    "need the mapped and data sizes that the system tells (Linux's /proc/self/status, macOS's "
    "task_info), which the portable POSIX files (WHEEL_PORTABLE_POSIX) do not read";

/// True where the gap store's blocks take Linux's page hints (page_hints_linux.cpp): transparent
/// huge pages, and pages made resident ahead of their first write. The portable file set maps
/// whole small pages that come as they are written.
inline constexpr bool linux_page_hints = WHEEL_TESTS_LINUX_FILES != 0;
