// The write path's own system calls on Windows: WriteFile takes a 32-bit count and writes at
// most 2^30 bytes a call here, so a larger write comes back short and write_all takes up the
// rest. The bytes go to NUL from pages that are reserved and never touched, so gigabytes cost
// neither memory nor disk.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "generator/system.hpp"
#include "generator/write_all.hpp"

namespace {

constexpr std::size_t most_per_call = std::size_t{1} << 30;

struct Release {
    void operator()(void* pages) const { VirtualFree(pages, 0, MEM_RELEASE); }
};

// Read-only pages of zeros: Windows and wine map them without backing store.
std::unique_ptr<void, Release> zero_pages(std::size_t size)
{
    return std::unique_ptr<void, Release>(VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READONLY));
}

struct NulDevice {
    int fd = ::_open("NUL", _O_WRONLY | _O_BINARY);
    NulDevice() = default;
    NulDevice(const NulDevice&) = delete;
    NulDevice& operator=(const NulDevice&) = delete;
    ~NulDevice()
    {
        if (fd >= 0) {
            ::_close(fd);
        }
    }
};

// The calls a write of `size` bytes takes when each takes all it may: whole 2^30-byte pieces,
// then what is left.
std::vector<std::ptrdiff_t> pieces_of(std::size_t size)
{
    std::vector<std::ptrdiff_t> pieces(size / most_per_call, static_cast<std::ptrdiff_t>(most_per_call));
    if (size % most_per_call != 0) {
        pieces.push_back(static_cast<std::ptrdiff_t>(size % most_per_call));
    }
    return pieces;
}

// One byte past 2^30, and one size past 2^32 that a 32-bit count would wrap to 3 bytes.
const std::size_t sizes[] = {most_per_call + 1, (std::size_t{1} << 32) + 3};

TEST(WindowsWrite, OneCallWritesAtMost2To30Bytes)
{
    const NulDevice nul;
    ASSERT_GE(nul.fd, 0);
    for (const std::size_t size : sizes) {
        const auto pages = zero_pages(size);
        ASSERT_NE(pages, nullptr) << size;
        EXPECT_EQ(wheelgen::system_calls::write(nul.fd, pages.get(), size), static_cast<std::ptrdiff_t>(most_per_call))
            << size;
        EXPECT_EQ(wheelgen::system_calls::write(nul.fd, pages.get(), 5), 5);
    }
}

TEST(WindowsWrite, WriteAllTakesUpWhatALargeWriteLeft)
{
    const NulDevice nul;
    ASSERT_GE(nul.fd, 0);
    for (const std::size_t size : sizes) {
        const auto pages = zero_pages(size);
        ASSERT_NE(pages, nullptr) << size;
        std::vector<std::ptrdiff_t> written;
        const auto* start = static_cast<const char*>(pages.get());
        std::size_t next = 0; // where the next call must start: right after the bytes written
        const wheelgen::SystemCalls recording{.write = [&](int fd, const void* data, std::size_t count) {
            EXPECT_EQ(static_cast<const char*>(data), start + next);
            EXPECT_EQ(count, size - next);
            const std::ptrdiff_t result = wheelgen::system_calls::write(fd, data, count);
            written.push_back(result);
            next += result > 0 ? static_cast<std::size_t>(result) : 0;
            return result;
        }};
        EXPECT_EQ(wheelgen::write_all(nul.fd, std::string_view(start, size), recording), 0) << size;
        EXPECT_EQ(written, pieces_of(size)) << size;
        EXPECT_EQ(next, size);
    }
}

} // namespace
