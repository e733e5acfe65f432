#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "wheel/int.hpp"
#include "wheel/sequence.hpp"
#include "wheel/usable_memory.hpp"

namespace wheel {

struct PrimeWheel;

/// A wheel's index mapping in constant time: built once from a gap cycle and a first number,
/// it keeps the cycle's prefix sums (index -> number) and, for every offset within one turn,
/// the index within the turn of the last candidate at or below it (number -> index). Gives
/// the same results as find_num_by_idx and find_idx_by_num for every integer. Memory: one
/// machine word per gap plus period-sum table entries of 1, 2, 4 or 8 bytes, the smallest
/// that holds an index within the turn (4 bytes, about 2.8 MB in all, for the count-7 wheel).
class PrecomputedWheel {
  public:
    /// Builds the wheel of the gap cycle `cycle` starting at `first_number`, in time linear in
    /// the cycle's length and sum. Throws Error for an empty cycle, for a gap that is not
    /// positive, and for tables that would take more than `memory_limit` bytes or that the
    /// allocator refuses.
    PrecomputedWheel(std::span<const Int> cycle, Int first_number, std::size_t memory_limit = usable_memory());
    /// Same, for a cycle viewed in a memoized sequence (as get_period returns it).
    PrecomputedWheel(const Slice<Int>& cycle, Int first_number, std::size_t memory_limit = usable_memory());
    /// Same, for a cycle of one-byte gaps (a gap of 0 is refused as not positive).
    PrecomputedWheel(std::span<const std::uint8_t> cycle, Int first_number, std::size_t memory_limit = usable_memory());
    /// Same, for one-byte gaps viewed in a memoized sequence (as prime_wheel returns them).
    PrecomputedWheel(const Slice<std::uint8_t>& cycle, Int first_number, std::size_t memory_limit = usable_memory());
    /// Builds the index mapping of the wheel of the first k primes, as prime_wheel returns it:
    /// `PrecomputedWheel(prime_wheel(7))` takes 2.8 MB and a few milliseconds.
    explicit PrecomputedWheel(const PrimeWheel& wheel, std::size_t memory_limit = usable_memory());

    /// Returns the candidate of `index` (negative below the first number). Constant time on
    /// machine words when every value fits one; otherwise linear in the digits of `index`.
    /// Both mappings throw Error on a wheel that was moved from, whose tables went with it.
    [[nodiscard]] Int find_num_by_idx(const Int& index) const;

    /// Returns the index of the greatest candidate not above `number`. Constant time on machine
    /// words when every value fits one; otherwise linear in the digits of `number`.
    [[nodiscard]] Int find_idx_by_num(const Int& number) const;

    /// Returns the number of gaps in the cycle.
    [[nodiscard]] std::size_t cycle_length() const { return prefix_.size(); }
    /// Returns the sum of the cycle, the length of one turn.
    [[nodiscard]] const Int& period_sum() const { return period_sum_; }
    /// Returns the candidate of index 0.
    [[nodiscard]] const Int& first_number() const { return first_number_; }
    /// Returns the size in bytes of one entry of the number -> index table (1, 2, 4 or 8).
    [[nodiscard]] std::size_t entry_bytes() const;
    /// Returns the bytes that the two tables take, the figure compared with the memory limit.
    [[nodiscard]] std::size_t table_bytes() const;

  private:
    using TurnTable = std::variant<std::vector<std::uint8_t>, std::vector<std::uint16_t>, std::vector<std::uint32_t>,
                                   std::vector<std::uint64_t>>;

    // True in a built wheel, false in one that was moved from (its copies and moves too).
    class Built {
      public:
        Built() = default;
        Built(const Built&) = default;
        Built& operator=(const Built&) = default;
        Built(Built&& other) noexcept : value_(std::exchange(other.value_, false)) {}
        Built& operator=(Built&& other) noexcept
        {
            const bool value = std::exchange(other.value_, false);
            value_ = value;
            return *this;
        }
        ~Built() = default;
        explicit operator bool() const { return value_; }

      private:
        bool value_ = true;
    };

    template <class Gap> void build(std::span<const Gap> cycle, std::size_t memory_limit);
    [[nodiscard]] std::uint64_t index_in_turn(std::uint64_t offset) const;
    void require_tables() const;

    Int first_number_;
    Int period_sum_;
    std::uint64_t sum_ = 0;
    std::vector<std::uint64_t> prefix_; // P_0 .. P_(n-1), each below the period sum
    TurnTable turn_;                    // entry r: the last j with P_j <= r
    // Set when the period sum and the first number fit 64 bits: the machine-word path.
    bool machine_ = false;
    std::int64_t first_small_ = 0;
    std::int64_t sum_small_ = 0;
    std::int64_t length_small_ = 0;
    Built built_;
};

} // namespace wheel
