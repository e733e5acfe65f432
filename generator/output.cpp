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
    : destination_(std::move(destination)), buffer_(std::max(capacity, min_capacity))
{
}

void Output::write(std::string_view text)
{
    while (!text.empty()) {
        if (used_ == buffer_.size()) {
            flush();
        }
        const std::size_t n = std::min(text.size(), buffer_.size() - used_);
        std::copy_n(text.data(), n, buffer_.data() + used_);
        used_ += n;
        text.remove_prefix(n);
    }
}

std::span<char> Output::room(std::size_t n)
{
    if (buffer_.size() - used_ < n) {
        flush();
    }
    return std::span<char>(buffer_).subspan(used_);
}

void Output::flush()
{
    if (used_ > 0) {
        const std::size_t n = std::exchange(used_, 0);
        destination_(std::string_view(buffer_.data(), n));
    }
}

} // namespace wheelgen
