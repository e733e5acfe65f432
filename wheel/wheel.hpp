#pragma once

/// wheel — the arithmetic of prime wheels: memoized lazy sequences, primes, divisibility,
/// gap cycles, index/number mapping and fixed wheels, on exact GMP integers.
///
/// Every failure is a wheel::Error whose what() is a one-line text; nothing here catches one.
/// Sequences (wheel::Seq) are cheap shared handles: an element is produced once, on first
/// demand, and kept for every later reader.
///
/// Fast paths beside the exact operations: prime_wheel (prime_wheel.hpp) gives the wheel of the
/// first k primes as one-byte gaps, by the generator's own sieve; PrecomputedWheel maps index
/// and number in constant time, inline on arguments of any machine integer type (int, long
/// long, std::uint64_t, ...; machine_integer in gmp_int64.hpp), whose type the result keeps;
/// int_from and to_integer (gmp_int64.hpp, to_integer.hpp) convert between Int and machine
/// integers exactly, failing rather than wrapping. Every Int parameter is an IntArg (int_arg.hpp),
/// which takes any machine integer exactly, long long and std::int64_t on every platform
/// included; Int itself (mpz_class) takes neither, so convert with int_from to build or compare
/// one.
///
/// Threads: any number of threads may read one sequence at once, through one handle or
/// through copies, the program-wide sequences (primesList, sieve_2_3 ... sieve_2_17) included.
/// Production is serialised per sequence: one thread runs its producer while readers that
/// want further elements wait for it; elements already produced are read without a lock,
/// and references to them stay valid. A producer that asks its own sequence for elements on
/// its own thread gets Error rather than a deadlock. What is not safe is what is not safe for
/// any object: assigning to a Seq handle (or a Slice) while another thread reads that same
/// handle. A PrecomputedWheel is not changed after it is built, so its const calls may run on
/// any number of threads. A single-threaded reader pays one uncontended lock per batch of
/// elements produced: 0.3 % more instructions for the generator at counts 8 and 9, its wall
/// time unchanged within noise (BENCHMARKS.md).
///
/// Memory: the library's own storage fails as std::bad_alloc. GMP ends the program when an
/// allocation of its own fails, and its allocation functions may neither return nor throw;
/// only a program may replace them (mp_set_memory_functions, as wheelgen does), so the library
/// refuses up front, as MemoryRefusal (an Error), what it can size before allocating: a slice,
/// or a read by operator[], run or equal, whose elements up to its position cannot fit
/// usable_memory(), a wheel or tables beyond their memory room.
///
/// Safe use: iterators hold their sequence's elements as a handle does, so an iterator of a
/// temporary stays valid; Slice indexing is checked against the slice; every read of a Seq
/// (operator[], iterators, run, equal, slice) produces what it reads and throws Error past the
/// end, and an iterator read before the start throws Error too; a moved-from Seq or Slice is
/// empty, and reading one throws Error as reading past any end does.

#include <gmpxx.h>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <ranges>
#include <span>
#include <utility>
#include <vector>

#include "wheel/error.hpp"
#include "wheel/gap_cycle.hpp"
#include "wheel/gmp_int64.hpp"
#include "wheel/int.hpp"
#include "wheel/int_arg.hpp"
#include "wheel/precomputed_wheel.hpp"
#include "wheel/prime_wheel.hpp"
#include "wheel/sequence.hpp"
#include "wheel/to_integer.hpp"
#include "wheel/version.hpp"

namespace wheel {

// ---------------------------------------------------------------------------------------------
// Primes and divisibility

/// Returns the program-wide ascending sequence of all primes, 2, 3, 5, ..., found by trial
/// division by the smaller primes of the same sequence (odd numbers only, stopping at the first
/// prime whose square exceeds the tested number). Element i is the (i + 1)-th prime; each is
/// computed once per program run. Element 999 costs about a millisecond the first time.
const Seq<Int>& primesList();

/// Returns whether some element of ds divides n, testing them in order and stopping at the
/// first that does; false for an empty ds. Throws Error("divide by zero") when it reaches a
/// zero element. Negative n or elements behave as their absolute values.
bool isDiv(const IntArg& n, std::span<const Int> ds);
/// Same, for divisors written in place: isDiv(n, {Int(2), k}).
bool isDiv(const IntArg& n, std::initializer_list<Int> ds);
/// Same, for divisors of a built-in integer type written in place: isDiv(n, {2, 3}).
template <machine_integer T> bool isDiv(const IntArg& n, std::initializer_list<T> ds)
{
    return isDiv(n, std::span<const Int>(detail::exact_values(ds)));
}
/// Same, for a range of divisors of a built-in integer type (std::vector<long>, ...).
template <detail::integral_range R> bool isDiv(const IntArg& n, R&& ds)
{
    return isDiv(n, std::span<const Int>(detail::exact_values(ds)));
}

// ---------------------------------------------------------------------------------------------
// Candidate sequences

/// Returns, ascending and on demand, every integer from `start` upward that no element of
/// `divisors` divides (decided by isDiv). A zero divisor fails with "divide by zero" at the
/// first number that no earlier divisor divides; a divisor of 1 or -1 (before any zero) fails
/// with Error at the first request, since no number could ever qualify.
Seq<Int> nums(const IntArg& start, std::vector<Int> divisors);
/// Same, for divisors of a built-in integer type written in place: nums(7, {2, 3, 5}).
template <machine_integer T> Seq<Int> nums(const IntArg& start, std::initializer_list<T> divisors)
{
    return nums(start, detail::exact_values(divisors));
}
/// Same, for a range of divisors of a built-in integer type (std::vector<long>, ...).
template <detail::integral_range R> Seq<Int> nums(const IntArg& start, R&& divisors)
{
    return nums(start, detail::exact_values(divisors));
}

// ---------------------------------------------------------------------------------------------
// Index mapping: candidate <-> index, from a gap cycle and a first number

/// Returns the number of elements of a finite sequence as an Int, walking it when its size is
/// not known up front; its elements are not examined. Runs without end on an unbounded sequence.
template <std::ranges::input_range R> Int integer_len(R&& sequence)
{
    if constexpr (std::ranges::sized_range<R>) {
        return int_from(static_cast<std::uint64_t>(std::ranges::size(sequence)));
    } else {
        std::uint64_t n = 0;
        for (auto it = std::ranges::begin(sequence); it != std::ranges::end(sequence); ++it) {
            ++n;
        }
        return int_from(n);
    }
}

namespace detail {

// Whether position k is the largest value of the position type (never, for Int).
template <class Position> bool is_last_position(std::size_t k)
{
    if constexpr (machine_integer<Position>) {
        return std::cmp_equal(k, std::numeric_limits<Position>::max());
    } else {
        return false;
    }
}

// Position k in the position type; an Int takes it whole, whatever the width of long.
template <class Position> Position position_of(std::size_t k)
{
    if constexpr (machine_integer<Position>) {
        return static_cast<Position>(k);
    } else {
        return int_from(k);
    }
}

} // namespace detail

/// Returns, on demand and ascending, the positions k of the elements of `values` that `divisor`
/// divides. Each request walks forward to the next such element, so it serves unbounded
/// sequences; a machine-integer Position ends the result after its largest value. When the result
/// holds the only handle on `values` (pass it by value or move it in), the elements walked past
/// are let go: memory stays bounded however far the walk goes (one or two storage chunks, a few
/// hundred KB of GMP integers; a walk over 10^7 values stays at a few MB for the whole process,
/// against hundreds of MB when the caller keeps the values: BENCHMARKS.md, div_idx). An iterator of
/// `values` is a handle too: while one lives, nothing is let go and it reads on. A reference to
/// an element of `values` is not a handle: once `values` is moved in, such references end as
/// the walk passes them. The positions found are kept, as in every sequence. Fails with "divide
/// by zero" for a zero divisor when a position is requested and an element exists.
template <class Position = Int>
requires std::same_as<Position, Int> || machine_integer<Position> Seq<Position> div_idx(Seq<Int> values,
                                                                                        const IntArg& divisor_argument)
{
    return Seq<Position>([values = std::move(values), divisor = divisor_argument.value(),
                          k = std::size_t{0}](Sink<Position>& out, std::size_t) mutable {
        for (;; ++k) {
            // Once per storage chunk walked, so the check costs nothing beside the division.
            if ((k & detail::SeqStore<Int>::chunk_mask) == 0) {
                detail::let_go_before(values, k);
            }
            if (!values.has(k)) {
                out.end();
                return;
            }
            if (sgn(divisor) == 0) {
                throw Error("divide by zero");
            }
            const bool divides = mpz_divisible_p(values[k].get_mpz_t(), divisor.get_mpz_t()) != 0;
            const bool last = detail::is_last_position<Position>(k);
            if (divides) {
                out.push(detail::position_of<Position>(k));
            }
            if (last) {
                out.end();
            }
            if (divides || last) {
                ++k;
                return;
            }
        }
    });
}

/// Returns the candidate of `index` (negative below the first number) of the wheel with gap
/// cycle `cycle` and first number `first_number`. Walks the cycle on every call: linear in its
/// length (PrecomputedWheel answers in constant time). Fails with "divide by zero" for an empty
/// cycle, and refuses a cycle with a gap of 0 or less as PrecomputedWheel does ("gap j of the
/// cycle is not positive: g"), since no wheel has one.
Int find_num_by_idx(const IntArg& index, std::span<const Int> cycle, const IntArg& first_number);
/// Same, for a cycle viewed in a memoized sequence (as get_period returns it).
Int find_num_by_idx(const IntArg& index, const Slice<Int>& cycle, const IntArg& first_number);

/// Returns the index of the greatest candidate not above `number` of the wheel with gap cycle
/// `cycle` and first number `first_number`, so a candidate maps to its own index. Linear in the
/// cycle length per call. Fails with "empty sequence" for an empty cycle, with "divide by zero"
/// for a cycle that sums to 0, and otherwise refuses a gap of 0 or less as find_num_by_idx does.
Int find_idx_by_num(const IntArg& number, std::span<const Int> cycle, const IntArg& first_number);
/// Same, for a cycle viewed in a memoized sequence (as get_period returns it).
Int find_idx_by_num(const IntArg& number, const Slice<Int>& cycle, const IntArg& first_number);

/// Same as find_num_by_idx, for a cycle of built-in integers (std::vector<long>, ...): the gaps
/// are taken exactly as Int, at the cost of one conversion per gap beside the walk.
template <detail::integral_range R> Int find_num_by_idx(const IntArg& index, R&& cycle, const IntArg& first_number)
{
    return find_num_by_idx(index, std::span<const Int>(detail::exact_values(cycle)), first_number);
}

/// Same as find_idx_by_num, for a cycle of built-in integers (std::vector<long>, ...).
template <detail::integral_range R> Int find_idx_by_num(const IntArg& number, R&& cycle, const IntArg& first_number)
{
    return find_idx_by_num(number, std::span<const Int>(detail::exact_values(cycle)), first_number);
}

/// Returns the candidate of `index` of the wheel of 2 and 3 (5, 7, 11, 13, ...; 1, -1, -5
/// below), in closed form: a few operations per call. Cannot fail.
Int find_num_by_idx_2_3(const IntArg& index);

/// Returns the index of the greatest candidate not above `number` of the wheel of 2 and 3, in
/// closed form: a few operations per call. Cannot fail.
Int find_idx_by_num_2_3(const IntArg& number);

// ---------------------------------------------------------------------------------------------
// Fixed wheels: program-wide candidate sequences, each produced on demand and never recomputed

/// Returns the candidates from 5 that neither 2 nor 3 divides: 5, 7, 11, 13, 17, 19, 23, 25, ...
const Seq<Int>& sieve_2_3();
/// Returns the candidates from 7 that no prime up to 5 divides: 7, 11, 13, 17, ...
const Seq<Int>& sieve_2_5();
/// Returns the candidates from 11 that no prime up to 7 divides: 11, 13, 17, 19, ...
const Seq<Int>& sieve_2_7();
/// Returns the candidates from 13 that no prime up to 11 divides: 13, 17, 19, 23, ...
const Seq<Int>& sieve_2_11();
/// Returns the candidates from 17 that no prime up to 13 divides: 17, 19, 23, 29, ...
const Seq<Int>& sieve_2_13();
/// Returns the candidates from 19 that no prime up to 17 divides: 19, 23, 29, 31, ...
const Seq<Int>& sieve_2_17();

} // namespace wheel
