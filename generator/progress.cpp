#include "generator/progress.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace wheelgen {

namespace {

constexpr auto redraw_interval = std::chrono::milliseconds(200);

void write_all(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n <= 0) {
            return; // a progress line is a courtesy: losing it must not end the run
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

} // namespace

Progress::Progress(int fd, std::chrono::milliseconds delay) : fd_(::isatty(fd) == 1 ? fd : -1)
{
    start_ = std::chrono::steady_clock::now();
    next_draw_ = start_ + delay;
}

Progress::~Progress()
{
    erase();
}

void Progress::update(std::string_view phase, double done, double total)
{
    if (fd_ < 0) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now < next_draw_) {
        return;
    }
    next_draw_ = now + redraw_interval;
    const double percent = total > 0 ? std::clamp(100.0 * done / total, 0.0, 100.0) : 0.0;
    std::array<char, 16> number{};
    std::snprintf(number.data(), number.size(), "%5.1f%%", percent);
    std::string line = "\r";
    line.append(phase).append(" ").append(number.data()).append("\x1b[K");
    write_all(fd_, line);
    shown_ = true;
}

void Progress::erase()
{
    if (shown_) {
        write_all(fd_, "\r\x1b[K");
        shown_ = false;
    }
}

} // namespace wheelgen
