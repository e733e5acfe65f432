#pragma once

#include <chrono>
#include <string_view>

namespace wheelgen {

/// One self-rewriting progress line on a terminal, for long runs: nothing is shown before the
/// run has taken a second, nothing at all unless the descriptor is a terminal, and the line is
/// erased when the object goes away, so scripts see exactly the specified streams.
class Progress {
  public:
    /// Makes a progress line that is never shown.
    Progress() = default;
    /// Makes a progress line on fd, shown only when fd is a terminal and only once `delay` has
    /// passed, so that short runs never show one.
    explicit Progress(int fd, std::chrono::milliseconds delay = std::chrono::seconds(1));
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    ~Progress();

    /// Reports that `phase` has done `done` of `total` units. Cheap enough to call per window.
    void update(std::string_view phase, double done, double total);

  private:
    void erase();

    int fd_ = -1;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_{};
    std::chrono::steady_clock::time_point next_draw_{};
};

/// Reports progress to `progress` when there is one.
inline void report_progress(Progress* progress, std::string_view phase, double done, double total)
{
    if (progress != nullptr) {
        progress->update(phase, done, total);
    }
}

} // namespace wheelgen
