#include "generator/output.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "generator/failure.hpp"

namespace wheelgen {

Output::Destination Output::to_fd(int fd)
{
    return [fd](std::string_view text) {
        while (!text.empty()) {
            const ssize_t written = ::write(fd, text.data(), text.size());
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                throw Failure(std::string("cannot write the output: ") + std::strerror(errno));
            }
            text.remove_prefix(static_cast<std::size_t>(written));
        }
    };
}

Output::Output(Destination destination, std::size_t capacity)
    : destination_(std::move(destination)),
      buffer_(std::make_unique_for_overwrite<char[]>(std::max(capacity, min_capacity))),
      capacity_(std::max(capacity, min_capacity))
{
}

void Output::write(std::string_view text)
{
    while (!text.empty()) {
        if (used_ == capacity_) {
            flush();
        }
        const std::size_t n = std::min(text.size(), capacity_ - used_);
        std::copy_n(text.data(), n, buffer_.get() + used_);
        used_ += n;
        text.remove_prefix(n);
    }
}

std::span<char> Output::room(std::size_t n)
{
    if (capacity_ - used_ < n) {
        flush();
    }
    return {buffer_.get() + used_, capacity_ - used_};
}

void Output::flush()
{
    if (used_ > 0) {
        const std::size_t n = std::exchange(used_, 0);
        destination_(std::string_view(buffer_.get(), n));
    }
}

} // namespace wheelgen
