#pragma once

// Gap sequences, slicing and the gap-cycle search, for any element type.

#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <variant>

#include "wheel/error.hpp"
#include "wheel/sequence.hpp"

namespace wheel {

namespace detail {

// Gap i, later - earlier; on a built-in integer type, refused where the type cannot hold it.
template <class T> T gap(const T& earlier, const T& later, std::size_t i)
{
    if constexpr (std::integral<T> && !std::same_as<T, bool>) {
        T difference{};
        if (__builtin_sub_overflow(later, earlier, &difference)) {
            throw Error("gap " + std::to_string(i) + " of the sequence, " + std::to_string(later) + " - " +
                        std::to_string(earlier) + ", does not fit its element type");
        }
        return difference;
    } else {
        return static_cast<T>(later - earlier);
    }
}

} // namespace detail

/// Returns the gap sequence of xs (each element the next one minus the current one), produced
/// on demand: gap i reads only elements i and i + 1. Empty for an empty or one-element xs. On
/// a built-in integer type, a gap that the type cannot hold throws Error when it is produced.
template <std::semiregular T> Seq<T> rzn(Seq<T> xs)
{
    return Seq<T>([xs](Sink<T>& out, std::size_t want) {
        // Gap want - 1 needs element want; a reader that wants every gap there is (the largest
        // size) wants every element, not one past it.
        const std::size_t available = xs.extent(want < SIZE_MAX ? want + 1 : want);
        std::size_t i = out.size();
        if (available < i + 2) {
            out.end();
            return;
        }
        for (; i + 1 < available; ++i) {
            out.push(detail::gap(xs[i], xs[i + 1], i));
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

namespace detail {

// Whether slices 2 to 5 of length n of xs each equal slice 1.
template <class T> bool accepts_trial(const Seq<T>& xs, std::size_t n)
{
    const std::size_t front = xs.extent(n);
    for (std::size_t k = 1; k < 5; ++k) {
        const std::size_t begin = k * n;
        const std::size_t end = xs.extent(begin + n);
        const std::size_t length = end > begin ? end - begin : 0;
        if (length != front || !xs.equal(0, begin, front)) {
            return false;
        }
    }
    return true;
}

constexpr std::size_t screened_trials = 64;
constexpr std::size_t screened_elements = 8;
// The elements a block of trials n .. n + 63 screens: n .. n + 63 + screened_elements - 1.
constexpr std::size_t screen_window = screened_trials + screened_elements - 1;
// From trial 128 on, the elements a block screens lie within what its trials read anyway (each
// trial t reads slice 2, t .. 2t - 1, and t >= 128 > screened_elements), so screening them first
// reads nothing extra.
constexpr std::size_t screened_from = 2 * screened_trials;

// Gathers the low bits of eight 0/1 bytes into one byte: byte k of the word meets byte 7 - k
// of the multiplier in the top byte, at bit k, and no two partial products share a bit.
inline std::uint64_t gather_bits(const std::uint8_t* flags)
{
    constexpr std::uint64_t gather = 0x0102040810204080;
    std::uint64_t word = 0;
    std::memcpy(&word, flags, 8);
    return (word & 0x0101010101010101) * gather >> 56;
}

// Of the trials n .. n + 63, keeps (as set bits) those whose slice 2 begins like slice 1 for
// `screened_elements` elements; `later` holds elements n .. n + screen_window - 1. The loops
// compile to vector compares, where one trial at a time costs a mispredicted branch each.
template <class T> class TrialScreen {
  public:
    explicit TrialScreen(const T* front) { std::copy_n(front, screened_elements, front_.begin()); }

    std::uint64_t operator()(const T* later) const
    {
        std::array<std::uint8_t, screened_trials> alive{};
        alive.fill(1);
        for (std::size_t j = 0; j < screened_elements; ++j) {
            const T expected = front_[j];
            for (std::size_t i = 0; i < screened_trials; ++i) {
                alive[i] &= static_cast<std::uint8_t>(later[i + j] == expected);
            }
        }
        std::uint64_t mask = 0;
        for (std::size_t w = 0; w < screened_trials / 8; ++w) {
            mask |= gather_bits(alive.data() + 8 * w) << (8 * w);
        }
        return mask;
    }

  private:
    std::array<T, screened_elements> front_{};
};

// The elements a block of trials n .. n + 63 screens, n .. n + screen_window - 1, which must be
// produced: in place where they lie in one chunk, or else gathered into `window`, so that the
// trials beside every chunk edge are screened like the others.
template <class T> const T* screened_run(const Seq<T>& xs, std::size_t n, std::array<T, screen_window>& window)
{
    if (const std::span<const T> later = xs.run(n, screen_window); later.size() == screen_window) {
        return later.data();
    }
    for (std::size_t done = 0; done < screen_window;) {
        const std::span<const T> part = xs.run(n + done, screen_window - done);
        std::copy(part.begin(), part.end(), window.begin() + static_cast<std::ptrdiff_t>(done));
        done += part.size();
    }
    return window.data();
}

// What a search reports of its trials; this one counts nothing.
struct NoSearchTally {
    void screened(std::uint64_t /*let_through*/) {}
    void checked() {}
};

// The search of get_period with the screen of its choice, for the trials from screened_from on
// in blocks of 64. Always inlined, so that a caller built for a wider vector unit inlines that
// unit's screen into the loop.
template <class T, class Screen, class Tally>
[[gnu::always_inline]] inline Slice<T> find_period(const Seq<T>& xs, Tally& tally)
{
    std::optional<Screen> screen; // the front's elements, once they exist
    // Where a screened block's elements are gathered when they cross a chunk edge.
    std::conditional_t<std::is_arithmetic_v<T>, std::array<T, screen_window>, std::monostate> window{};
    for (std::size_t n = 1;;) {
        if constexpr (std::is_arithmetic_v<T>) {
            if (n >= screened_from && xs.extent(n + screen_window) == n + screen_window) {
                // Every trial the screen lets through is still checked in full, in order.
                static_assert(screened_elements <= SeqStore<T>::chunk_size);
                if (!screen) {
                    screen.emplace(xs.run(0, screened_elements).data());
                }
                // The produced elements from n to the end of its chunk: the blocks that lie in
                // them are screened in place, one after another, without asking the sequence
                // again; the block that crosses the chunk's edge is gathered first.
                const std::span<const T> here = xs.run(n, xs.produced() - n);
                std::size_t at = 0; // n's place in `here`
                do {
                    const T* later = at + screen_window <= here.size() ? here.data() + at : screened_run(xs, n, window);
                    std::uint64_t alive = (*screen)(later);
                    tally.screened(alive);
                    for (; alive != 0; alive &= alive - 1) {
                        const std::size_t trial = n + static_cast<std::size_t>(std::countr_zero(alive));
                        tally.checked();
                        if (accepts_trial(xs, trial)) {
                            return xs.slice(0, trial);
                        }
                    }
                    n += screened_trials;
                    at += screened_trials;
                } while (at + screen_window <= here.size());
                continue;
            }
        }
        tally.checked();
        if (accepts_trial(xs, n)) {
            return xs.slice(0, n);
        }
        // A finite non-empty xs of m elements can only be accepted at a trial n with 5n <= m.
        if (const auto size = xs.known_size(); size && *size > 0 && *size / 5 <= n) {
            throw Error("no gap cycle: the sequence ends before its front repeats five times");
        }
        ++n;
    }
}

} // namespace detail

/// Returns the gap cycle of xs: its first n elements for the smallest n >= 1 whose slices
/// 2 to 5 of length n each equal slice 1. Reads exactly the first 5n elements of xs over the
/// whole search, each once however many trials re-read it. The empty xs has the empty cycle,
/// accepted at n = 1 (its slices are all empty). Runs without end on an unbounded xs that never
/// repeats; throws Error once a finite xs is too short for any later trial.
template <std::equality_comparable T>
requires std::semiregular<T> Slice<T> get_period(const Seq<T>& xs)
{
    detail::NoSearchTally tally;
    return detail::find_period<T, detail::TrialScreen<T>>(xs, tally);
}

/// The same for bytes (the gaps of wheels that fit machine integers): the library's own
/// search, which screens its trials with the widest vector compares this processor has.
template <> Slice<std::uint8_t> get_period(const Seq<std::uint8_t>& xs);

} // namespace wheel
