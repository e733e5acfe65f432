#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "wheel/gmp_int64.hpp"
#include "wheel/int.hpp"
#include "wheel/int_arg.hpp"
#include "wheel/sequence.hpp"
#include "wheel/to_integer.hpp"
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
    /// the cycle's length and sum. Throws Error for an empty cycle and for a gap that is not
    /// positive, and MemoryRefusal for tables that would take more than `room` allows (a plain
    /// byte count is a room of that many bytes, as for prime_wheel) or that the allocator refuses.
    PrecomputedWheel(std::span<const Int> cycle, const IntArg& first_number, const MemoryRoom& room = memory_room());
    /// Same, for a cycle viewed in a memoized sequence (as get_period returns it).
    PrecomputedWheel(const Slice<Int>& cycle, const IntArg& first_number, const MemoryRoom& room = memory_room());
    /// Same, for a cycle of one-byte gaps (a gap of 0 is refused as not positive).
    PrecomputedWheel(std::span<const std::uint8_t> cycle, const IntArg& first_number,
                     const MemoryRoom& room = memory_room());
    /// Same, for one-byte gaps viewed in a memoized sequence (as prime_wheel returns them):
    /// tables beyond `room` are refused from the gaps where they lie, before a copy.
    PrecomputedWheel(const Slice<std::uint8_t>& cycle, const IntArg& first_number,
                     const MemoryRoom& room = memory_room());
    /// Same, for a cycle of any other built-in integer type: a std::vector<int>, as a generated
    /// C# table's gaps are, or std::vector<long long>. Gaps of 1 to 255 are built as one-byte
    /// gaps (every wheel's are, up to far beyond any count whose tables fit), others exactly as
    /// Int; the conversion is one pass over the cycle and one byte a gap.
    template <detail::integral_range R>
    requires std::ranges::forward_range<R> &&
        (!std::convertible_to<R, std::span<const std::uint8_t>>)PrecomputedWheel(R&& cycle, const IntArg& first_number,
                                                                                 const MemoryRoom& room = memory_room())
    {
        if (std::vector<std::uint8_t> bytes; detail::as_gap_bytes(cycle, bytes)) {
            init(bytes, first_number.value(), room);
        } else {
            init(detail::exact_values(cycle), first_number.value(), room);
        }
    }
    /// Builds the index mapping of the wheel of the first k primes, as prime_wheel returns it:
    /// `PrecomputedWheel(prime_wheel(7))` takes 2.8 MB and about a millisecond (BENCHMARKS.md,
    /// Index mapping). Tables beyond `room` are refused at once, from the wheel's period_sum
    /// and cycle length, before its cycle is copied or summed (count 10: 1 GB of gaps, 34 GB of
    /// tables).
    explicit PrecomputedWheel(const PrimeWheel& wheel, const MemoryRoom& room = memory_room());

    PrecomputedWheel(const PrecomputedWheel&) = default;
    PrecomputedWheel(PrecomputedWheel&&) noexcept = default;
    PrecomputedWheel& operator=(const PrecomputedWheel&) = default;
    /// Takes other's tables and leaves other moved from; a wheel moved into itself stays as it was.
    PrecomputedWheel& operator=(PrecomputedWheel&& other) noexcept;
    ~PrecomputedWheel() = default;

    /// Returns the candidate of `index` (negative below the first number). Constant time on
    /// machine words when every value fits one; otherwise linear in the digits of `index`.
    /// Both mappings throw Error on a wheel that was moved from, whose tables went with it.
    [[nodiscard]] Int find_num_by_idx(const Int& index) const;

    /// Returns the index of the greatest candidate not above `number`. Constant time on machine
    /// words when every value fits one; otherwise linear in the digits of `number`.
    [[nodiscard]] Int find_idx_by_num(const Int& number) const;

    /// The same two mappings on machine integers, chosen for an argument of any machine integer
    /// type (int, long long, std::uint8_t, ...; an Int or a GMP expression takes the Int
    /// mapping, and bool and character types are refused at compile time): the result has the
    /// argument's type and is exact, and a result that the type cannot hold throws Error ("the
    /// candidate of index I is N, which does not fit a signed 32-bit integer"). A few
    /// nanoseconds a call, inline, when the first number and the results fit 64 bits; otherwise
    /// through the Int mapping.
    template <machine_integer T> [[nodiscard]] T find_num_by_idx(T index) const
    {
        require_tables();
        std::int64_t value = 0;
        if (tables_.machine && std::in_range<std::int64_t>(index) &&
            number_in_words(static_cast<std::int64_t>(index), value) && std::in_range<T>(value)) {
            return static_cast<T>(value);
        }
        return narrow<T>(find_num_by_idx(int_from(index)), "the candidate of index", index);
    }

    /// bool and the character types hold no index: refused rather than taken as an Int.
    template <std::integral T>
    requires(!machine_integer<T>) [[nodiscard]] T find_num_by_idx(T index) const = delete;

    /// See find_num_by_idx on machine integers.
    template <machine_integer T> [[nodiscard]] T find_idx_by_num(T number) const
    {
        require_tables();
        std::int64_t value = 0;
        if (tables_.machine && std::in_range<std::int64_t>(number) &&
            index_in_words(static_cast<std::int64_t>(number), value) && std::in_range<T>(value)) {
            return static_cast<T>(value);
        }
        return narrow<T>(find_idx_by_num(int_from(number)), "the index of number", number);
    }

    /// bool and the character types hold no number: refused rather than taken as an Int.
    template <std::integral T>
    requires(!machine_integer<T>) [[nodiscard]] T find_idx_by_num(T number) const = delete;

    /// Returns the number of gaps in the cycle.
    [[nodiscard]] std::size_t cycle_length() const { return tables_.prefix.size(); }
    /// Returns the sum of the cycle, the length of one turn.
    [[nodiscard]] const Int& period_sum() const { return tables_.period_sum; }
    /// Returns the candidate of index 0.
    [[nodiscard]] const Int& first_number() const { return tables_.first_number; }
    /// Returns the size in bytes of one entry of the number -> index table (1, 2, 4 or 8).
    [[nodiscard]] std::size_t entry_bytes() const;
    /// Returns the bytes that the two tables take, the figure compared with the memory room.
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

    struct Tables {
        Int first_number;
        Int period_sum;
        Int length; // the cycle length, for the Int mapping
        std::uint64_t sum = 0;
        std::vector<std::uint64_t> prefix; // P_0 .. P_(n-1), each below the period sum
        TurnTable turn;                    // entry r: the last j with P_j <= r
        // Set when the period sum, the cycle length and the first number fit std::int64_t.
        bool machine = false;
        std::int64_t first_small = 0;
        std::int64_t sum_small = 0;
        std::int64_t length_small = 0;
    };

    void init(std::span<const Int> cycle, const Int& first_number, const MemoryRoom& room);
    void init(std::span<const std::uint8_t> cycle, const Int& first_number, const MemoryRoom& room);
    template <class Gap> void build(std::span<const Gap> cycle, const MemoryRoom& room);
    void require_tables() const;

    [[nodiscard]] std::uint64_t index_in_turn(std::uint64_t offset) const
    {
        switch (tables_.turn.index()) {
        case 0:
            return (*std::get_if<0>(&tables_.turn))[offset];
        case 1:
            return (*std::get_if<1>(&tables_.turn))[offset];
        case 2:
            return (*std::get_if<2>(&tables_.turn))[offset];
        default:
            return (*std::get_if<3>(&tables_.turn))[offset];
        }
    }

    // Floor division of a by a positive d, with 0 <= r < d.
    static void floor_divmod(std::int64_t a, std::int64_t d, std::int64_t& q, std::int64_t& r)
    {
        // Where both fit 32 bits (a sieve's arguments, mostly) the narrow division is the
        // faster one.
        if (static_cast<std::uint64_t>(a) <= UINT32_MAX && static_cast<std::uint64_t>(d) <= UINT32_MAX) {
            q = static_cast<std::uint32_t>(a) / static_cast<std::uint32_t>(d);
            r = static_cast<std::uint32_t>(a) % static_cast<std::uint32_t>(d);
            return;
        }
        q = a / d;
        r = a % d;
        if (r < 0) {
            r += d;
            --q;
        }
    }

    // F + q * S + P_r with floor division of i by the cycle length; false where a step overflows.
    bool number_in_words(std::int64_t index, std::int64_t& value) const
    {
        std::int64_t q = 0;
        std::int64_t r = 0;
        floor_divmod(index, tables_.length_small, q, r);
        return !__builtin_mul_overflow(q, tables_.sum_small, &value) &&
               !__builtin_add_overflow(value, static_cast<std::int64_t>(tables_.prefix[static_cast<std::size_t>(r)]),
                                       &value) &&
               !__builtin_add_overflow(value, tables_.first_small, &value);
    }

    // q * n + (index within the turn of offset r), with floor division of x - F by the sum.
    bool index_in_words(std::int64_t number, std::int64_t& value) const
    {
        std::int64_t t = 0;
        if (__builtin_sub_overflow(number, tables_.first_small, &t)) {
            return false;
        }
        std::int64_t q = 0;
        std::int64_t r = 0;
        floor_divmod(t, tables_.sum_small, q, r);
        return !__builtin_mul_overflow(q, tables_.length_small, &value) &&
               !__builtin_add_overflow(value, static_cast<std::int64_t>(index_in_turn(static_cast<std::uint64_t>(r))),
                                       &value);
    }

    template <class T, class Argument> static T narrow(const Int& result, const char* what, Argument argument)
    {
        if (const std::optional<T> value = fitting<T>(result)) {
            return *value;
        }
        throw_not_fitting(what, int_from(argument), result, std::signed_integral<T>, 8 * sizeof(T));
    }

    [[noreturn]] static void throw_not_fitting(const char* what, const Int& argument, const Int& result, bool is_signed,
                                               std::size_t bits);

    Tables tables_;
    Built built_;
};

} // namespace wheel
