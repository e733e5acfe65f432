#pragma once

#include <cstdint>

namespace wheel::detail {

/// Whether this build counts what the gap sieve, the store and the search do (the
/// WHEEL_COUNTERS configure option); without it every count stays 0 and costs nothing.
inline constexpr bool counting = WHEEL_COUNTERS != 0;

/// One count of such a build.
class Counter {
  public:
    void add(std::uint64_t n = 1)
    {
        if constexpr (counting) {
            value_ += n;
        }
    }
    [[nodiscard]] std::uint64_t value() const { return value_; }

  private:
    std::uint64_t value_ = 0;
};

} // namespace wheel::detail
