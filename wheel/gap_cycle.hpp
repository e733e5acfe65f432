#pragma once

// Gap sequences, slicing and the gap-cycle search, for any element type.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "wheel/error.hpp"
#include "wheel/sequence.hpp"

namespace wheel {

/// Returns the gap sequence of xs (each element the next one minus the current one), produced
/// on demand: gap i reads only elements i and i + 1. Empty for an empty or one-element xs.
template <std::semiregular T> Seq<T> rzn(Seq<T> xs)
{
    return Seq<T>([xs](Sink<T>& out, std::size_t want) {
        const std::size_t available = xs.extent(want + 1);
        std::size_t i = out.size();
        if (available < i + 2) {
            out.end();
            return;
        }
        for (; i + 1 < available; ++i) {
            out.push(static_cast<T>(xs[i + 1] - xs[i]));
        }
    });
}

namespace detail {

inline std::size_t saturating_product(std::size_t a, std::size_t b)
{
    return b != 0 && a > std::numeric_limits<std::size_t>::max() / b ? std::numeric_limits<std::size_t>::max() : a * b;
}

} // namespace detail

/// Returns the unbounded sequence of consecutive slices of length n of xs: slice 1 is the
/// first n elements, slice k + 1 the n after slice k; short or empty once xs runs out. For
/// n of 0 or less every slice is empty.
template <std::semiregular T> Seq<Slice<T>> slice_period(std::int64_t n, Seq<T> xs)
{
    const std::size_t length = n > 0 ? static_cast<std::size_t>(n) : 0;
    return Seq<Slice<T>>([xs, length](Sink<Slice<T>>& out, std::size_t) {
        out.push(xs.slice(detail::saturating_product(out.size(), length), length));
    });
}

/// Returns the gap cycle of xs: its first n elements for the smallest n >= 1 whose slices
/// 2 to 5 of length n each equal slice 1. Reads exactly the first 5n elements of xs over the
/// whole search, each once however many trials re-read it. Runs without end on an unbounded
/// xs that never repeats; throws Error once a finite xs is too short for any later trial.
template <std::equality_comparable T>
requires std::semiregular<T> Slice<T> get_period(const Seq<T>& xs)
{
    for (std::size_t n = 1;; ++n) {
        const std::size_t front = xs.extent(n);
        bool accepted = true;
        for (std::size_t k = 1; k < 5 && accepted; ++k) {
            const std::size_t begin = k * n;
            const std::size_t end = xs.extent(begin + n);
            const std::size_t length = end > begin ? end - begin : 0;
            accepted = length == front && xs.equal(0, begin, front);
        }
        if (accepted) {
            return xs.slice(0, n);
        }
        // A finite non-empty xs of m elements can only be accepted at a trial n with 5n <= m.
        if (const auto size = xs.known_size(); size && *size > 0 && *size / 5 <= n) {
            throw Error("no gap cycle: the sequence ends before its front repeats five times");
        }
    }
}

} // namespace wheel
