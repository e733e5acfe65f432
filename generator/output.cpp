/*
 * Gathers text in one fixed-size buffer and hands it to a destination in large pieces. write()
 * copies text in, while room() lends the free tail for a caller to fill and commit(); both call
 * flush() when space runs out. Destruction does not flush, so a run must end with flush() or
 * finish_output(), or the buffered tail is lost.
 */
#include "generator/output.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "generator/failure.hpp"
#include "generator/write_all.hpp"

namespace wheelgen {

namespace {

Failure write_failure(int error)
{
    return Failure(std::string("cannot write the output: ") +
                   (error == took_no_bytes ? "the system took no bytes" : std::strerror(error)));
}

} // namespace

Output::Destination Output::to_fd(int fd, SystemCalls calls)
{
    return [fd, calls = std::move(calls)](std::string_view text) {
        if (const int error = write_all(fd, text, calls); error != 0) {
            throw write_failure(error);
        }
    };
}

void finish_output(Output& out, int fd, const SystemCalls& calls)
{
    out.flush();
    // Linux releases the descriptor even when close is interrupted, and an interrupted close
    // has not reported a lost write, so only another error counts.
    if (calls.close(fd) != 0) {
        if (const int error = errno; error != EINTR) {
            throw write_failure(error);
        }
    }
}

Output::Output(Destination destination, std::size_t capacity)
    : destination_(std::move(destination)), capacity_(std::max(capacity, min_capacity))
{
}

char* Output::buffer()
{
    if (!buffer_) {
        buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
    }
    return buffer_.get();
}

void Output::write(std::string_view text)
{
    while (!text.empty()) {
        if (used_ == capacity_) {
            flush();
        }
        // With capacity 64 and 60 bytes used, a 10-byte text adds 4, flushes 64, then adds 6.
        const std::size_t n = std::min(text.size(), capacity_ - used_);
        std::copy_n(text.data(), n, buffer() + used_);
        used_ += n;
        text.remove_prefix(n);
    }
}

std::span<char> Output::room(std::size_t n)
{
    if (capacity_ - used_ < n) {
        flush();
    }
    // The span can be longer than n, but an n above capacity_ gets only capacity_ bytes.
    return {buffer() + used_, capacity_ - used_};
}

void Output::flush()
{
    if (used_ > 0) {
        // used_ is zeroed before the call, so after a destination throws, a later flush does not
        // send these bytes again.
        const std::size_t n = std::exchange(used_, 0);
        destination_(std::string_view(buffer_.get(), n));
    }
}

} // namespace wheelgen
