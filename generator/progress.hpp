#pragma once

#include <chrono>
#include <string_view>

#include "generator/system.hpp"

namespace wheelgen {

/// One self-rewriting progress line on a terminal, for long runs: nothing is shown before the
/// run has taken a second, nothing at all unless the line's descriptor is the terminal of the
/// foreground process group and the table goes elsewhere, and the line is erased when the object
/// goes away, so that standard output and standard error carry only the table and the failure
/// report.
class Progress {
  public:
    /// Makes a progress line that is never shown.
    Progress() = default;
    /// Makes a progress line on fd beside the table written to table_fd, drawn through `calls`
    /// and only once `delay` has passed, so that short runs never show one.
    Progress(int fd, int table_fd, SystemCalls calls = {}, std::chrono::milliseconds delay = std::chrono::seconds(1));
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    ~Progress();

    /// Reports that `phase` has done `done` of `total` units. Cheap enough to call per window.
    void update(std::string_view phase, double done, double total);

  private:
    void erase();

    int fd_ = -1;
    SystemCalls calls_;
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
