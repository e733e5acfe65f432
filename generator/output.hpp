#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "generator/system.hpp"

namespace wheelgen {

/// A large output buffer in front of a destination: text is handed over whole buffers at a
/// time, never one write per number. The destination writes everything it is given or throws.
class Output {
  public:
    using Destination = std::function<void(std::string_view)>;

    /// Returns a destination that writes to the file descriptor (write_all), throwing Failure
    /// ("cannot write the output: " and the system's reason) when a write fails.
    static Destination to_fd(int fd, SystemCalls calls = {});

    /// The smallest buffer; a smaller capacity asked for is raised to it.
    static constexpr std::size_t min_capacity = 64;
    /// 128 KiB: a large table still goes out in few writes, and the buffer's pages, each a
    /// page fault when first written, stay few (count 8 ran 0.6 ms faster than with 1 MiB).
    static constexpr std::size_t default_capacity = std::size_t{1} << 17;

    /// The buffer is allocated at the first write, so that it is counted with the memory of the
    /// work before it, and a run refused for memory never takes it.
    explicit Output(Destination destination, std::size_t capacity = default_capacity);

    /// Appends text, handing full buffers to the destination.
    void write(std::string_view text);

    /// Returns room for at least n bytes (n <= capacity), handing over the buffer first when
    /// it lacks that much; commit() then appends what was written into it.
    std::span<char> room(std::size_t n);
    void commit(std::size_t n) { used_ += n; }

    [[nodiscard]] std::size_t capacity() const { return capacity_; }

    /// Hands everything buffered to the destination.
    void flush();

  private:
    Destination destination_;
    char* buffer();

    std::unique_ptr<char[]> buffer_; // not zeroed: pages are touched only as text fills them
    std::size_t capacity_;
    std::size_t used_ = 0;
};

/// Ends the output on fd: hands `out`'s buffer to it, then closes fd, throwing Failure as a
/// failed write does when the close fails, since some file systems (NFS, FUSE) report a lost
/// write only there. `out` must write to fd.
void finish_output(Output& out, int fd, const SystemCalls& calls = {});

} // namespace wheelgen
