// The write path's own system calls on Windows: WriteFile takes a 32-bit count and writes at
// most 2^30 bytes a call here, so a larger write comes back short and write_all takes up the
// rest. The bytes go to NUL from an address range reserved for the whole write, of which only
// the piece a call may read is committed, read-only zeros: never more than 1 GiB and a page at
// once, which a 4 GB machine gives, and no disk.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "generator/system.hpp"
#include "generator/write_all.hpp"

namespace {

constexpr std::size_t most_per_call = std::size_t{1} << 30;

// `size` bytes of address space, reserved; one window of it at a time is committed.
class ZeroRange {
  public:
    explicit ZeroRange(std::size_t size)
        : size_(size), base_(static_cast<char*>(VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS)))
    {
    }
    ZeroRange(const ZeroRange&) = delete;
    ZeroRange& operator=(const ZeroRange&) = delete;
    ~ZeroRange()
    {
        if (base_ != nullptr) {
            VirtualFree(base_, 0, MEM_RELEASE);
        }
    }

    [[nodiscard]] const char* data() const { return base_; }

    /// Commits the piece a call from `at` may read (at most most_per_call bytes) as read-only
    /// zeros, and gives back the window committed before. Returns "" or why the system refused.
    std::string commit_from(std::size_t at)
    {
        if (base_ == nullptr) {
            return "cannot reserve " + std::to_string(size_) + " bytes of address space";
        }
        if (window_length_ > 0) {
            VirtualFree(base_ + window_at_, window_length_, MEM_DECOMMIT);
        }
        window_at_ = at;
        window_length_ = std::min(most_per_call, size_ - at);
        if (VirtualAlloc(base_ + at, window_length_, MEM_COMMIT, PAGE_READONLY) == nullptr) {
            const DWORD error = GetLastError();
            window_length_ = 0;
            return "this machine does not commit " + std::to_string(most_per_call) +
                   " bytes of read-only pages (error " + std::to_string(error) + ")";
        }
        return "";
    }

  private:
    std::size_t size_;
    char* base_;
    std::size_t window_at_ = 0;
    std::size_t window_length_ = 0;
};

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

// A count that was not cut to 2^30 would write all of the smaller size, or wrapped to 32 bits
// just 3 bytes of the larger one.
TEST(WindowsWrite, OneCallWritesAtMost2To30Bytes)
{
    const NulDevice nul;
    ASSERT_GE(nul.fd, 0);
    for (const std::size_t size : sizes) {
        ZeroRange range(size);
        if (const std::string refused = range.commit_from(0); !refused.empty()) {
            GTEST_SKIP() << refused;
        }
        EXPECT_EQ(wheelgen::system_calls::write(nul.fd, range.data(), size), static_cast<std::ptrdiff_t>(most_per_call))
            << size;
        EXPECT_EQ(wheelgen::system_calls::write(nul.fd, range.data(), 5), 5);
    }
}

TEST(WindowsWrite, WriteAllTakesUpWhatALargeWriteLeft)
{
    const NulDevice nul;
    ASSERT_GE(nul.fd, 0);
    for (const std::size_t size : sizes) {
        ZeroRange range(size);
        if (const std::string refused = range.commit_from(0); !refused.empty()) {
            GTEST_SKIP() << refused;
        }
        std::vector<std::ptrdiff_t> written;
        std::string refused;
        std::size_t next = 0; // where the next call must start: right after the bytes written
        const wheelgen::SystemCalls recording{.write = [&](int fd, const void* data, std::size_t count) {
            EXPECT_EQ(static_cast<const char*>(data), range.data() + next);
            EXPECT_EQ(count, size - next);
            refused = range.commit_from(next);
            const std::ptrdiff_t result = refused.empty() ? wheelgen::system_calls::write(fd, data, count) : -1;
            written.push_back(result);
            next += result > 0 ? static_cast<std::size_t>(result) : 0;
            return result;
        }};
        EXPECT_EQ(wheelgen::write_all(nul.fd, std::string_view(range.data(), size), recording), 0) << size;
        EXPECT_EQ(refused, "") << size;
        EXPECT_EQ(written, pieces_of(size)) << size;
        EXPECT_EQ(next, size);
    }
}

} // namespace
