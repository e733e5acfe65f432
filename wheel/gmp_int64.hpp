#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <ranges>
#include <type_traits>
#include <utility>
#include <vector>

#include <gmp.h>

#include "wheel/int.hpp"

// GMP's _ui/_si functions and mpz_class's constructors take long, which is 32 bits on Windows.
// Every 64-bit value crosses into and out of GMP through these functions, which take the
// machine-word path where long is wide enough and the word-array path (mpz_import/mpz_export)
// where it is not; both are exact.

namespace wheel {

/// A built-in integer type of at most 64 bits, signed or unsigned: signed char and unsigned
/// char (std::int8_t, std::uint8_t) up to long long and their unsigned twins. bool and the
/// character types (char, wchar_t, char8_t, char16_t, char32_t) hold no integer here, as the
/// standard's integer comparisons (std::in_range) take none of them.
template <class T>
concept machine_integer = std::integral<T> && sizeof(T) <= sizeof(std::uint64_t) &&
                          !std::same_as<std::remove_cv_t<T>, bool> && !std::same_as<std::remove_cv_t<T>, char> &&
                          !std::same_as<std::remove_cv_t<T>, wchar_t> && !std::same_as<std::remove_cv_t<T>, char8_t> &&
                          !std::same_as<std::remove_cv_t<T>, char16_t> && !std::same_as<std::remove_cv_t<T>, char32_t>;

/// Returns the Int equal to v, exactly, for any machine integer type.
template <machine_integer T> Int int_from(T v)
{
    if constexpr (std::signed_integral<T>) {
        if (std::in_range<long>(v)) {
            return Int(static_cast<long>(v));
        }
        // The magnitude in unsigned arithmetic, so that the most negative value does not overflow.
        const std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
        Int result;
        mpz_import(result.get_mpz_t(), 1, -1, sizeof magnitude, 0, 0, &magnitude);
        if (v < 0) {
            mpz_neg(result.get_mpz_t(), result.get_mpz_t());
        }
        return result;
    } else {
        if (std::in_range<unsigned long>(v)) {
            return Int(static_cast<unsigned long>(v));
        }
        const std::uint64_t word = v;
        Int result;
        mpz_import(result.get_mpz_t(), 1, -1, sizeof word, 0, 0, &word);
        return result;
    }
}

/// Returns x as a std::uint64_t, or nothing when x is negative or needs more than 64 bits.
inline std::optional<std::uint64_t> to_uint64(const Int& x)
{
    if (x.fits_ulong_p()) {
        return x.get_ui(); // unsigned long: 32 or 64 bits
    }
    if (sgn(x) < 0 || mpz_sizeinbase(x.get_mpz_t(), 2) > 64) {
        return std::nullopt;
    }
    std::uint64_t word = 0;
    mpz_export(&word, nullptr, -1, sizeof word, 0, 0, x.get_mpz_t());
    return word;
}

/// Returns x as a std::int64_t, or nothing when x lies outside its range.
inline std::optional<std::int64_t> to_int64(const Int& x)
{
    if (x.fits_slong_p()) {
        return x.get_si(); // long: 32 or 64 bits
    }
    if (mpz_sizeinbase(x.get_mpz_t(), 2) > 64) {
        return std::nullopt;
    }
    // mpz_export writes the magnitude; the sign is applied in unsigned arithmetic.
    std::uint64_t magnitude = 0;
    mpz_export(&magnitude, nullptr, -1, sizeof magnitude, 0, 0, x.get_mpz_t());
    if (sgn(x) < 0) {
        if (magnitude > std::uint64_t{1} << 63) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(0 - magnitude);
    }
    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(magnitude);
}

namespace detail {

// Built-in integers as exact integers: a cycle for the walking mapping, a list of divisors.
template <class R> std::vector<Int> exact_values(R&& values)
{
    std::vector<Int> exact;
    if constexpr (std::ranges::sized_range<R>) {
        exact.reserve(std::ranges::size(values));
    }
    for (const auto value : values) {
        exact.push_back(int_from(value));
    }
    return exact;
}

// A range of machine integers (std::vector<long>, std::array<std::uint8_t, 8>, ...; no text).
template <class R>
concept integral_range = std::ranges::input_range<R> && machine_integer<std::ranges::range_value_t<R>>;

// Appends the gaps to `bytes` and returns true when each is 1 to 255; false at the first that is
// not, `bytes` then holding part of them.
template <class R> bool as_gap_bytes(R&& gaps, std::vector<std::uint8_t>& bytes)
{
    if constexpr (std::ranges::sized_range<R>) {
        bytes.reserve(std::ranges::size(gaps));
    }
    for (const auto gap : gaps) {
        if (std::cmp_less(gap, 1) || std::cmp_greater(gap, 255)) {
            return false;
        }
        bytes.push_back(static_cast<std::uint8_t>(gap));
    }
    return true;
}

} // namespace detail

} // namespace wheel
