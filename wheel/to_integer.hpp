#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "wheel/error.hpp"
#include "wheel/gmp_int64.hpp"
#include "wheel/int.hpp"

namespace wheel {

/// Returns x as the machine integer type T, or nothing when T cannot hold it, never wrapping.
/// A cv-qualified T gives the plain type: `fitting<const int>` is a std::optional<int>.
template <machine_integer T> std::optional<std::remove_cv_t<T>> fitting(const Int& x)
{
    using Plain = std::remove_cv_t<T>; // what std::in_range and std::optional take
    if constexpr (std::signed_integral<Plain>) {
        if (const std::optional<std::int64_t> v = to_int64(x); v && std::in_range<Plain>(*v)) {
            return static_cast<Plain>(*v);
        }
    } else {
        if (const std::optional<std::uint64_t> v = to_uint64(x); v && std::in_range<Plain>(*v)) {
            return static_cast<Plain>(*v);
        }
    }
    return std::nullopt;
}

/// Returns x as the machine integer type T (no bool, no character type), exactly:
/// `auto i = wheel::to_integer<long>(wheel::find_idx_by_num_2_3(100));`. Throws Error ("the
/// value V does not fit a signed 32-bit integer") when T cannot hold x, never wrapping. A few
/// nanoseconds where x fits a machine word. A cv-qualified T gives the plain type, as a value
/// has no qualifiers: `to_integer<const int>` returns an int.
template <machine_integer T> std::remove_cv_t<T> to_integer(const Int& x)
{
    if (const std::optional<std::remove_cv_t<T>> v = fitting<T>(x)) {
        return *v;
    }
    throw Error("the value " + x.get_str() + " does not fit " +
                (std::signed_integral<T> ? "a signed " : "an unsigned ") + std::to_string(8 * sizeof(T)) +
                "-bit integer");
}

} // namespace wheel
