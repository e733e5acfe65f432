#include "generator/gap_sieve.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <span>
#include <utility>

namespace wheelgen {

namespace {

// Bit i of sieve byte b stands for the odd number 1 + 16b + 2i. Every base prime above 2 clears
// one bit in p of every run, so its marks repeat every p bytes, and the marks of a group of
// primes with product q every q bytes: a window is the AND of one precomputed pattern per group.

// 32 KiB keeps a window in the first-level cache while it is ANDed and then read bit by bit.
constexpr std::size_t window_bytes = std::size_t{32} << 10;
constexpr std::int64_t numbers_per_byte = 16;

// Patterns up to 256 KiB stay in the second-level cache; smaller runs take smaller patterns,
// since building one costs about as much as sieving its own length.
std::uint64_t pattern_limit(std::uint64_t bytes_to_sieve)
{
    return std::clamp<std::uint64_t>(bytes_to_sieve / 4, 64, std::uint64_t{1} << 18);
}

// A group's marks over one period, repeated so that any window of the sieve reads them as
// one contiguous run starting at (window's first byte) mod period.
struct Pattern {
    std::uint64_t period = 1;
    std::vector<std::uint8_t> bytes;
};

Pattern make_pattern(std::span<const std::uint64_t> primes)
{
    Pattern pattern{1, {0xff}};
    for (const std::uint64_t p : primes) {
        std::vector<std::uint8_t> longer(pattern.period * p);
        for (std::uint64_t copy = 0; copy < p; ++copy) {
            std::copy_n(pattern.bytes.begin(), pattern.period,
                        longer.begin() + static_cast<std::ptrdiff_t>(copy * pattern.period));
        }
        // 1 + 2j is a multiple of p exactly when j = (p - 1) / 2 (mod p).
        for (std::uint64_t j = (p - 1) / 2; j < 8 * longer.size(); j += p) {
            longer[j / 8] &= static_cast<std::uint8_t>(~(1U << (j % 8)));
        }
        pattern.period *= p;
        pattern.bytes = std::move(longer);
    }
    const std::size_t period = pattern.bytes.size();
    pattern.bytes.resize(period + window_bytes);
    for (std::size_t i = period; i < pattern.bytes.size(); ++i) {
        pattern.bytes[i] = pattern.bytes[i - period];
    }
    return pattern;
}

// Groups the odd base primes greedily, in ascending order, into patterns up to `limit` bytes.
std::vector<Pattern> make_patterns(const std::vector<std::uint64_t>& base_primes, std::uint64_t limit)
{
    std::vector<Pattern> patterns;
    std::vector<std::uint64_t> group;
    std::uint64_t product = 1;
    for (const std::uint64_t p : base_primes) {
        if (p == 2) {
            continue; // the sieve holds odd numbers only
        }
        if (!group.empty() && product > limit / p) {
            patterns.push_back(make_pattern(group));
            group.clear();
            product = 1;
        }
        group.push_back(p);
        product *= p;
    }
    if (!group.empty()) {
        patterns.push_back(make_pattern(group));
    }
    return patterns;
}

// The candidates of one sieve byte: how many, the lowest and highest bit, and the gaps between
// them (inner[1] .. inner[count - 1]; inner[0] is left for the gap into the byte).
struct ByteGaps {
    std::array<std::uint8_t, 8> inner{};
    std::int64_t count = 0;
    std::int64_t first = 0;
    std::int64_t last = 0;
};

constexpr std::array<ByteGaps, 256> make_byte_gaps()
{
    std::array<ByteGaps, 256> table{};
    for (unsigned v = 0; v < 256; ++v) {
        ByteGaps& t = table[v];
        for (int bit = 0; bit < 8; ++bit) {
            if ((v >> bit & 1U) != 0) {
                if (t.count == 0) {
                    t.first = bit;
                } else {
                    t.inner[static_cast<std::size_t>(t.count)] = static_cast<std::uint8_t>(2 * (bit - t.last));
                }
                t.last = bit;
                ++t.count;
            }
        }
    }
    return table;
}

constexpr std::array<ByteGaps, 256> byte_gaps = make_byte_gaps();

class GapSieve {
  public:
    GapSieve(const std::vector<std::uint64_t>& base_primes, std::uint64_t first_number, std::uint64_t value_limit,
             std::uint64_t bytes_to_sieve)
        : patterns_(make_patterns(base_primes, pattern_limit(bytes_to_sieve))), window_(window_bytes),
          next_byte_(first_number / numbers_per_byte), previous_(first_number), value_limit_(value_limit)
    {
        gaps_.resize(8 * window_bytes); // a window holds at most one candidate per bit
    }

    // Sieves the next window and appends the gaps of its candidates.
    void sieve_window(wheel::Sink<std::uint8_t>& out)
    {
        const std::uint64_t first_value = 1 + numbers_per_byte * next_byte_;
        if (first_value >= value_limit_ || value_limit_ - first_value < numbers_per_byte * window_bytes) {
            throw wheel::Error("the wheel's candidates outgrow 64-bit integers");
        }
        fill_window();
        if (first_value <= previous_) {
            clear_up_to(previous_, first_value);
        }
        // Byte by byte, with no branch on the data: the gaps inside a byte come from a table, and
        // only the gap into the byte's first candidate depends on what came before. Measured on
        // count 9: 0.35 ns per gap, against 1.4 ns for a bit-by-bit walk with countr_zero.
        std::uint8_t* gap = gaps_.data();
        auto distance = static_cast<std::int64_t>(first_value - previous_); // from the last candidate
        std::uint64_t largest = 0;
        for (const std::uint8_t bits : window_) {
            const ByteGaps& in_byte = byte_gaps[bits];
            const auto lead = static_cast<std::uint64_t>(distance + 2 * in_byte.first);
            std::memcpy(gap, in_byte.inner.data(), 8);
            *gap = static_cast<std::uint8_t>(lead);
            largest |= in_byte.count != 0 ? lead : 0;
            gap += in_byte.count;
            distance = in_byte.count != 0 ? numbers_per_byte - 2 * in_byte.last : distance + numbers_per_byte;
        }
        // One test per window: a gap above 255 sets a bit above the lowest eight in the OR of all.
        if (largest > 0xff) {
            throw wheel::Error("a gap of the wheel exceeds 255");
        }
        previous_ = first_value + numbers_per_byte * window_bytes - static_cast<std::uint64_t>(distance);
        out.append(std::span<const std::uint8_t>(gaps_.data(), gap));
        next_byte_ += window_bytes;
    }

  private:
    // Clears the bits of the window's numbers up to `last`, which are not read again.
    void clear_up_to(std::uint64_t last, std::uint64_t first_value)
    {
        for (std::uint64_t j = 0; first_value + 2 * j <= last; ++j) {
            window_[j / 8] &= static_cast<std::uint8_t>(~(1U << (j % 8)));
        }
    }

    void fill_window()
    {
        std::uint8_t* const window = window_.data();
        if (patterns_.empty()) {
            std::fill(window_.begin(), window_.end(), std::uint8_t{0xff});
            return;
        }
        std::memcpy(window, offset_in(patterns_.front()), window_bytes);
        for (std::size_t k = 1; k < patterns_.size(); ++k) {
            const std::uint8_t* const marks = offset_in(patterns_[k]);
            for (std::size_t i = 0; i < window_bytes; ++i) {
                window[i] &= marks[i];
            }
        }
    }

    [[nodiscard]] const std::uint8_t* offset_in(const Pattern& pattern) const
    {
        return pattern.bytes.data() + next_byte_ % pattern.period;
    }

    std::vector<Pattern> patterns_;
    std::vector<std::uint8_t> window_;
    std::vector<std::uint8_t> gaps_;
    std::uint64_t next_byte_;
    std::uint64_t previous_;
    std::uint64_t value_limit_;
};

} // namespace

wheel::Seq<std::uint8_t> sieved_gaps(const std::vector<std::uint64_t>& base_primes, std::uint64_t first_number,
                                     std::uint64_t value_limit, std::function<void(std::size_t)> on_window)
{
    // Five turns of the wheel, about what a gap-cycle search reads, sizes the patterns.
    constexpr std::uint64_t cap = std::uint64_t{1} << 59;
    std::uint64_t turn = 1;
    for (const std::uint64_t p : base_primes) {
        turn = turn > cap / p ? cap : turn * p;
    }
    const std::uint64_t bytes_to_sieve = turn / numbers_per_byte * 5;
    auto sieve = std::make_shared<GapSieve>(base_primes, first_number, value_limit, bytes_to_sieve);
    return wheel::Seq<std::uint8_t>(
        [sieve, on_window = std::move(on_window)](wheel::Sink<std::uint8_t>& out, std::size_t want) {
            while (out.size() < want) {
                sieve->sieve_window(out);
                if (on_window) {
                    on_window(out.size());
                }
            }
        });
}

} // namespace wheelgen
