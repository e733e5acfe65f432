#include "generator/progress.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>

#include "generator/terminal.hpp"
#include "generator/write_all.hpp"

namespace wheelgen {

namespace {

constexpr auto redraw_interval = std::chrono::milliseconds(200);

} // namespace

// The table on the same terminal would get the line drawn into its text.
Progress::Progress(int fd, int table_fd, SystemCalls calls, std::chrono::milliseconds delay)
    : fd_(same_terminal(fd, table_fd) ? -1 : fd), calls_(std::move(calls))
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
    // Asked at every draw: the shell may move the job to the background while it runs.
    if (!in_foreground_on_terminal(fd_)) {
        return;
    }
    const double percent = total > 0 ? std::clamp(100.0 * done / total, 0.0, 100.0) : 0.0;
    std::array<char, 16> number{};
    std::snprintf(number.data(), number.size(), "%5.1f%%", percent);
    std::string line = "\r";
    line.append(phase).append(" ").append(number.data()).append("\x1b[K");
    // A progress line is a courtesy: losing it must not end the run.
    (void)write_all(fd_, line, calls_);
    shown_ = true;
}

void Progress::erase()
{
    if (shown_ && in_foreground_on_terminal(fd_)) {
        (void)write_all(fd_, "\r\x1b[K", calls_);
    }
    shown_ = false;
}

} // namespace wheelgen
