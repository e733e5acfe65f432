#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "wheel/error.hpp"
#include "wheel/gmp_int64.hpp"
#include "wheel/int.hpp"

namespace wheel {

/// Returns x as the machine integer type T, or nothing when T cannot hold it, never wrapping.
template <machine_integer T> std::optional<T> fitting(const Int& x)
{
    if constexpr (std::signed_integral<T>) {
        if (const std::optional<std::int64_t> v = to_int64(x); v && std::in_range<T>(*v)) {
            return static_cast<T>(*v);
        }
    } else {
        if (const std::optional<std::uint64_t> v = to_uint64(x); v && std::in_range<T>(*v)) {
            return static_cast<T>(*v);
        }
    }
    return std::nullopt;
}

/// Returns x as the machine integer type T (no bool, no character type), exactly:
/// `auto i = wheel::to_integer<long>(wheel::find_idx_by_num_2_3(100));`. Throws Error ("the
/// value V does not fit a signed 32-bit integer") when T cannot hold x, never wrapping. A few
/// nanoseconds where x fits a machine word.
template <machine_integer T> T to_integer(const Int& x)
{
    if (const std::optional<T> v = fitting<T>(x)) {
        return *v;
    }
    throw Error("the value " + x.get_str() + " does not fit " +
                (std::signed_integral<T> ? "a signed " : "an unsigned ") + std::to_string(8 * sizeof(T)) +
                "-bit integer");
}

} // namespace wheel
