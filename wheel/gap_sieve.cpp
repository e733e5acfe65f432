#include "wheel/detail/gap_sieve.hpp"
#include "wheel/detail/decode_kernel.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <span>
#include <utility>

namespace wheel::detail {

namespace {

// Bit i of sieve byte b stands for the number span * b + residues[i]: the eight residues below
// the span that the layout's own primes leave (2 alone: the odd numbers, 16 to a byte; 2 and 3:
// 24 to a byte; 2, 3 and 5: 30 to a byte). Every other base prime p is prime to the span, so it
// clears one bit per residue in every p bytes, and the marks of a group of primes with product q
// repeat every q bytes: a window is the AND of one precomputed pattern per group. Thirty numbers
// a byte instead of sixteen nearly halve the bytes a turn takes, and the reading of each byte
// is what a turn's sieve spends its time on.
struct Layout {
    std::uint64_t span;
    std::array<std::uint8_t, 8> residues;
    std::size_t own_primes; // leading base primes that no bit stands for a multiple of
};

// Every presieve pattern's period is kept shorter than a turn of the wheel, so that no turn is
// read from the same pattern bytes as the one before it: each window is combined from the marks
// of its own numbers. A layout that would leave a single prime to sieve (2, 3, 5 and one more)
// gives way to the next smaller one, which sieves two.
Layout layout_for(const std::vector<std::uint64_t>& base_primes)
{
    if (base_primes.size() >= 3 && base_primes[1] == 3 && base_primes[2] == 5 && base_primes.size() != 4) {
        return {30, {1, 7, 11, 13, 17, 19, 23, 29}, 3};
    }
    if (base_primes.size() >= 2 && base_primes[1] == 3) {
        return {24, {1, 5, 7, 11, 13, 17, 19, 23}, 2};
    }
    return {16, {1, 3, 5, 7, 9, 11, 13, 15}, base_primes.empty() ? 0U : 1U};
}

// 32 KiB keeps a window in the first-level cache while it is ANDed and then read bit by bit.
constexpr std::size_t window_bytes = std::size_t{32} << 10;

// Patterns up to 256 KiB stay in the second-level cache; smaller runs take smaller patterns,
// since building one costs about as much as sieving its own length; and no pattern spans a
// whole turn of `turn` numbers (capped at 2^59).
std::uint64_t pattern_limit(std::uint64_t turn, const Layout& layout)
{
    const std::uint64_t bytes_to_sieve = turn / layout.span * turns_read;
    return std::min(std::clamp<std::uint64_t>(bytes_to_sieve / 4, 64, std::uint64_t{1} << 18),
                    (turn - 1) / layout.span);
}

// The primes the layout leaves, grouped greedily in ascending order into groups whose product
// (a pattern's period in bytes) stays within `limit`; a prime above the limit is a group alone.
std::vector<std::vector<std::uint64_t>> presieve_groups(const std::vector<std::uint64_t>& base_primes,
                                                        const Layout& layout, std::uint64_t limit)
{
    std::vector<std::vector<std::uint64_t>> groups;
    std::uint64_t product = 1;
    for (std::size_t k = layout.own_primes; k < base_primes.size(); ++k) {
        const std::uint64_t p = base_primes[k];
        if (groups.empty() || product > limit / p) {
            groups.emplace_back();
            product = 1;
        }
        groups.back().push_back(p);
        product *= p;
    }
    return groups;
}

// The product of the base primes, capped at 2^59.
std::uint64_t turn_of(const std::vector<std::uint64_t>& base_primes)
{
    constexpr std::uint64_t cap = std::uint64_t{1} << 59;
    std::uint64_t turn = 1;
    for (const std::uint64_t p : base_primes) {
        turn = turn > cap / p ? cap : turn * p;
    }
    return turn;
}

// A group's marks over one period, repeated so that any window of the sieve reads them as
// one contiguous run starting at (window's first byte) mod period.
struct Pattern {
    std::uint64_t period = 1;
    std::vector<std::uint8_t> bytes;
};

Pattern make_pattern(std::span<const std::uint64_t> primes, const Layout& layout)
{
    Pattern pattern{1, {0xff}};
    for (const std::uint64_t p : primes) {
        std::vector<std::uint8_t> longer(pattern.period * p);
        for (std::uint64_t copy = 0; copy < p; ++copy) {
            std::copy_n(pattern.bytes.begin(), pattern.period,
                        longer.begin() + static_cast<std::ptrdiff_t>(copy * pattern.period));
        }
        for (std::size_t bit = 0; bit < 8; ++bit) {
            // The first byte whose number at this bit p divides; then every p-th byte.
            std::uint64_t first = 0;
            while ((layout.span * first + layout.residues[bit]) % p != 0) {
                ++first;
            }
            for (std::uint64_t b = first; b < longer.size(); b += p) {
                longer[b] &= static_cast<std::uint8_t>(~(1U << bit));
            }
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

// The candidates of each value of a sieve byte: in `gaps`, read as 8 bytes in memory order, the
// offset of the first from the byte's base, then the gaps between them (lanes 1 .. count - 1;
// the rest zero); how many there are, that offset once more, and the distance from the last to
// the next byte's base (the span when none). Adding the distance into a byte's first candidate
// to the first lane turns `gaps` into the byte's gaps as they are stored. One column per field,
// so that the byte itself indexes each (count 9: 3 instructions a byte fewer than records of 16
// bytes, whose index must be scaled and added first).
struct ByteGaps {
    std::array<std::uint64_t, 256> gaps{};
    std::array<std::uint8_t, 256> count{};
    std::array<std::uint8_t, 256> lead{};
    std::array<std::uint8_t, 256> tail{};
};

// Where the first lane of an entry of ByteGaps::gaps sits in the 64-bit word.
constexpr int first_lane_shift = std::endian::native == std::endian::little ? 0 : 56;

detail::WordLayout make_word_layout(const Layout& layout)
{
    detail::WordLayout words{{}, static_cast<std::int64_t>(8 * layout.span)};
    for (std::size_t bit = 0; bit < 64; ++bit) {
        words.offsets[bit] = static_cast<std::uint8_t>(bit / 8 * layout.span + layout.residues[bit % 8]);
    }
    return words;
}

ByteGaps make_byte_gaps(const Layout& layout)
{
    ByteGaps table;
    for (unsigned v = 0; v < 256; ++v) {
        std::array<std::uint8_t, 8> lanes{};
        std::uint8_t count = 0;
        std::uint8_t last = 0;
        for (std::size_t bit = 0; bit < 8; ++bit) {
            if ((v >> bit & 1U) != 0) {
                const std::uint8_t r = layout.residues[bit];
                lanes[count] = count == 0 ? r : static_cast<std::uint8_t>(r - last);
                last = r;
                ++count;
            }
        }
        std::memcpy(&table.gaps[v], lanes.data(), 8);
        table.count[v] = count;
        table.lead[v] = lanes[0];
        table.tail[v] = static_cast<std::uint8_t>(layout.span - (count != 0 ? last : 0));
    }
    return table;
}

using detail::Decoded;

// Decodes the bytes from `at.bits` to `stop`, each whatever it holds: the gaps inside a byte
// come from the table, only the gap into its first candidate depends on what came before, and
// a byte without candidates adds its span to that distance. (The two choices compile to
// branches; masks in their place ran no faster: doc/benchmark-history.md.)
inline void decode_bytes(Decoded& at, const std::uint8_t* stop, const ByteGaps& table)
{
    for (; at.bits != stop; ++at.bits) {
        const std::uint8_t byte = *at.bits;
        const std::uint8_t count = table.count[byte];
        const auto lead = static_cast<std::uint64_t>(at.distance + table.lead[byte]);
        std::memcpy(at.gap, &table.gaps[byte], 8);
        *at.gap = static_cast<std::uint8_t>(lead);
        at.largest |= count != 0 ? lead : 0;
        at.gap += count;
        at.distance = (count != 0 ? 0 : at.distance) + table.tail[byte];
    }
}

// Whether one of the word's eight bytes is zero: the subtraction borrows into the top bit of
// the lowest zero byte, and ~word masks out the bytes whose own top bit is set. Bytes above a
// zero byte may be flagged too, but a word is flagged exactly when it holds a zero byte.
constexpr bool has_zero_byte(std::uint64_t word)
{
    return ((word - 0x0101010101010101) & ~word & 0x8080808080808080) != 0;
}

// A distance up to this, plus an offset below the span (at most 29), still fits the first lane.
constexpr std::int64_t fast_distance_limit = 255 - 32;

// Decodes eight sieve bytes that each hold a candidate, from one 64-bit load. The distance into
// every byte but the first is the tail of the one before, at most the span, so each byte's gaps
// are one table entry plus that distance in the first lane, written by one add and one 8-byte
// store; nothing can exceed 255, so there is nothing to test. 6 instructions a byte (its load,
// the entry added to the distance, the store, the count and the tail) against 14 byte by byte.
inline void decode_full_word(Decoded& at, const ByteGaps& table)
{
    auto distance = static_cast<std::uint64_t>(at.distance);
    std::uint8_t* gap = at.gap;
    for (int k = 0; k < 8; ++k) {
        const std::uint8_t byte = at.bits[k];
        const std::uint64_t gaps = table.gaps[byte] + (distance << first_lane_shift);
        std::memcpy(gap, &gaps, 8);
        gap += table.count[byte];
        distance = table.tail[byte];
    }
    at.gap = gap;
    at.distance = static_cast<std::int64_t>(distance);
    at.bits += 8;
}

// Writes the gaps of the sieve bytes from `bits` on until `end` or until the gaps reach `full`,
// the last byte's at most 8 bytes past it, by table lookups: what is left to it after the
// vector decode kernel, or all of it on a CPU without one. Eight bytes at a time where all of them
// hold a candidate and the distance into the first is small (the overflow check once per word,
// not per byte); a word with an empty byte (a quarter of count 10's windows have one) and the
// bytes within 64 gaps of `full` go byte by byte; the slower decoders measured beside this one
// are in doc/benchmark-history.md. A function of its own keeps the loop's state in registers:
// inlined into the producer, or handing its state to the vector decode kernel by reference, the
// state went to the stack (count 9: 9 % more instructions).
[[gnu::noinline]] Decoded decode(Decoded at, const std::uint8_t* end, const ByteGaps& table, const std::uint8_t* full)
{
    while (at.bits != end && at.gap < full) {
        // A word adds at most 64 gaps: this many words cannot carry the gaps past `full` before
        // the last of them, so the loop tests nothing but its end.
        const std::ptrdiff_t words = std::min((full - at.gap) / 64, (end - at.bits) / 8);
        const std::uint8_t* const stop = at.bits + 8 * words;
        while (at.bits != stop) {
            std::uint64_t word = 0;
            std::memcpy(&word, at.bits, 8);
            if (!has_zero_byte(word) && static_cast<std::uint64_t>(at.distance) <= fast_distance_limit) {
                decode_full_word(at, table);
            } else {
                decode_bytes(at, at.bits + 8, table);
            }
        }
        if (words == 0) {
            // Near either end, byte by byte: a byte adds at most 8 gaps.
            const auto unchecked = std::max<std::ptrdiff_t>(1, (full - at.gap) / 8);
            decode_bytes(at, at.bits + std::min(unchecked, end - at.bits), table);
        }
    }
    return at;
}

// A word of the vector decode kernel writes 64 bytes from a place before the chunk's end.
static_assert(GapStore::spill >= 64);

// The product of the base primes, the numbers a turn of the wheel spans; nothing where it does
// not fit 64 bits.
std::optional<std::uint64_t> turn_numbers(const std::vector<std::uint64_t>& base_primes)
{
    std::uint64_t turn = 1;
    for (const std::uint64_t p : base_primes) {
        if (__builtin_mul_overflow(turn, p, &turn)) {
            return std::nullopt;
        }
    }
    return turn;
}

// The turn that a cursor's chunks are counted for (GapStore::Counters::sieved_by_turn).
constexpr std::size_t past_the_turns = turns_read;

// Where one stretch of the candidates is sieved: its next sieve byte, the last candidate before
// it, the last number it sieves (a turn's end, where one is set) and the gaps in its chunk room.
struct Cursor {
    std::uint64_t next_byte;
    std::uint64_t previous;
    std::uint64_t stop = UINT64_MAX;
    std::size_t filled = 0;
    std::size_t turn = 0;
    bool stopped = false; // sieved up to `stop`, which was a candidate
};

// Held chunks numbered first, first + 1, ...: a turn that repeats the first one waits as a
// single run of them, so that waiting takes no memory that grows with the turn.
struct HeldRun {
    std::size_t first;
    std::size_t count;
};

// One of the turns that repeat the first, sieved beside the others into a chunk room of its own,
// and the held chunks that match its chunks, in order, while the turns before it are unfinished.
struct RepeatTurn {
    Cursor cursor;
    std::vector<std::uint8_t> room = std::vector<std::uint8_t>(GapStore::chunk_size + GapStore::spill);
    GapStore::ChunkHint hint;
    std::vector<HeldRun> waiting;

    void wait(std::size_t held)
    {
        if (!waiting.empty() && waiting.back().first + waiting.back().count == held) {
            ++waiting.back().count;
        } else {
            waiting.push_back({held, 1});
        }
    }
};

class GapSieve {
  public:
    GapSieve(const std::vector<std::uint64_t>& base_primes, std::uint64_t first_number, std::uint64_t value_limit,
             std::shared_ptr<GapStore> store, SieveDecoder decoder)
        : layout_(layout_for(base_primes)), byte_gaps_(make_byte_gaps(layout_)),
          word_layout_(make_word_layout(layout_)),
          vector_kernel_(decoder == SieveDecoder::fastest ? detail::vector_decode_kernel() : nullptr),
          window_(window_bytes), store_(std::move(store)), lead_{first_number / layout_.span, first_number},
          value_limit_(value_limit)
    {
        for (const auto& group : presieve_groups(base_primes, layout_, pattern_limit(turn_of(base_primes), layout_))) {
            patterns_.push_back(make_pattern(group, layout_));
        }
        // The turns side by side need each turn to start at the same place of a sieve byte
        // (the layout's span divides the turn) and every window of the fifth within the limit.
        const std::optional<std::uint64_t> turn = turn_numbers(base_primes);
        std::uint64_t fifth_end = 0;
        if (turn && *turn % layout_.span == 0 && !__builtin_mul_overflow(*turn, turns_read, &fifth_end) &&
            !__builtin_add_overflow(fifth_end, first_number, &fifth_end) && fifth_end < value_limit_ &&
            value_limit_ - fifth_end >= layout_.span * window_bytes) {
            turn_ = *turn;
            lead_.stop = first_number + turn_;
        }
    }

    // Sieves the next window of each cursor at work and appends the complete chunks of gaps
    // whose place in the sequence is known.
    void sieve_window(wheel::Sink<std::uint8_t>& out)
    {
        if (repeats_.empty()) {
            sieve_lead(out);
        } else {
            sieve_repeats(out);
        }
    }

  private:
    // The first turn, and everything after the turns: sieved into the store's staging room and
    // handed to the sequence chunk by chunk.
    void sieve_lead(wheel::Sink<std::uint8_t>& out)
    {
        sieve(lead_, store_->staging().data(), [this, &out](std::uint8_t*, std::size_t spilled) {
            out.adopt(store_->keep(spilled));
            return store_->staging().data();
        });
        if (lead_.stopped) {
            lead_.stopped = false;
            lead_.stop = UINT64_MAX;
            // The first turn ended at a chunk's edge: the four that repeat it are sieved side by
            // side from here, each from the number where its turn starts.
            if (lead_.filled == 0) {
                start_repeats();
            }
        }
    }

    void start_repeats()
    {
        repeats_.reserve(turns_read - 1);
        for (std::size_t k = 1; k < turns_read; ++k) {
            const std::uint64_t start = lead_.previous + (k - 1) * turn_;
            RepeatTurn& repeat = repeats_.emplace_back();
            repeat.cursor = Cursor{start / layout_.span, start, start + turn_, 0, k};
        }
        lead_.turn = past_the_turns;
    }

    // One window of each repeat turn, at the same place of each: the chunks of the first turn
    // that they are compared with are read from memory once and from the cache three times.
    // The turn after the last finished one hands its chunks to the sequence as they come; the
    // later ones wait, and each is appended once every turn before it has ended, counted, at a
    // chunk's edge. Should one end elsewhere, it goes on alone and the later turns are dropped.
    void sieve_repeats(wheel::Sink<std::uint8_t>& out)
    {
        for (std::size_t k = 0; k < repeats_.size(); ++k) {
            RepeatTurn& repeat = repeats_[k];
            if (repeat.cursor.stopped) {
                continue;
            }
            const bool direct = k == 0;
            sieve(repeat.cursor, repeat.room.data(),
                  [this, &repeat, &out, direct](std::uint8_t* room, std::size_t spilled) {
                      const std::size_t held = store_->keep_copy(room, repeat.hint);
                      if (direct) {
                          out.adopt(store_->held(held));
                      } else {
                          repeat.wait(held);
                      }
                      std::memmove(room, room + GapStore::chunk_size, spilled);
                      return room;
                  });
        }
        while (!repeats_.empty() && repeats_.front().cursor.stopped) {
            Cursor& ended = repeats_.front().cursor;
            if (ended.filled != 0) {
                // Not at a chunk's edge: this turn's gaps go on in the store's staging room.
                std::memcpy(store_->staging().data(), repeats_.front().room.data(), ended.filled);
                lead_ = ended;
                lead_.stopped = false;
                lead_.stop = UINT64_MAX;
                repeats_.clear();
                return;
            }
            const std::uint64_t next_start = ended.previous;
            repeats_.erase(repeats_.begin());
            if (repeats_.empty()) {
                lead_ = Cursor{next_start / layout_.span, next_start, UINT64_MAX, 0, past_the_turns};
                return;
            }
            for (const HeldRun& run : repeats_.front().waiting) {
                for (std::size_t k = 0; k < run.count; ++k) {
                    out.adopt(store_->held(run.first + k));
                }
            }
            repeats_.front().waiting = {};
        }
    }

    // Sieves the cursor's next window, up to its stop, into `chunk`, its room with `filled` gaps
    // in it: `full(chunk, spilled)` takes each chunk as it fills, with `spilled` bytes written
    // past it, and returns the room for the next, those bytes at its start.
    template <class Full> void sieve(Cursor& cursor, std::uint8_t* chunk, Full&& full)
    {
        const std::uint64_t span = layout_.span;
        const std::uint64_t first_value = span * cursor.next_byte; // the base of the window's first byte
        if (first_value >= value_limit_ || value_limit_ - first_value < span * window_bytes) {
            throw wheel::Error("the wheel's candidates outgrow 64-bit integers");
        }
        // The window ends with the byte of the cursor's stop, where that comes first.
        const std::uint64_t stop_byte = cursor.stop / span;
        const bool to_stop = stop_byte - cursor.next_byte < window_bytes;
        const std::size_t length = to_stop ? static_cast<std::size_t>(stop_byte - cursor.next_byte + 1) : window_bytes;
        fill_window(cursor.next_byte, length);
        if (first_value <= cursor.previous) {
            clear_up_to(cursor.previous, first_value);
        }
        if (to_stop) {
            clear_past(cursor.stop, first_value, length);
        }
        // The gaps go straight into the chunk room, which may take a few bytes past its end;
        // each full chunk is handed over as it fills.
        const std::uint8_t* const window_end = window_.data() + length;
        Decoded at{window_.data(), chunk + cursor.filled, static_cast<std::int64_t>(first_value - cursor.previous), 0};
        while (true) {
            // The vector decode kernel, where there is one, takes every whole word (3.4
            // instructions a sieve byte; its time beside the tables': BENCHMARKS.md).
            if (vector_kernel_ != nullptr) {
                vector_kernel_(at, window_end, chunk + GapStore::chunk_size, word_layout_);
            }
            at = decode(at, window_end, byte_gaps_, chunk + GapStore::chunk_size);
            // One test per chunk, before it is shared or read: a gap above 255 sets a bit above
            // the lowest eight in the OR of all.
            if (at.largest > 0xff) {
                throw wheel::Error("a gap of the wheel exceeds 255");
            }
            if (at.gap < chunk + GapStore::chunk_size) {
                break;
            }
            const auto spilled = static_cast<std::size_t>(at.gap - chunk) - GapStore::chunk_size;
            store_->counters().sieved_by_turn[cursor.turn].add();
            chunk = full(chunk, spilled);
            at.gap = chunk + spilled;
        }
        cursor.filled = static_cast<std::size_t>(at.gap - chunk);
        cursor.previous = first_value + span * length - static_cast<std::uint64_t>(at.distance);
        if (to_stop) {
            // The stop's byte is read again by whoever goes on from here, its bits up to the
            // last candidate cleared as in any first window.
            cursor.next_byte = stop_byte;
            cursor.stopped = cursor.previous == cursor.stop;
            if (!cursor.stopped) {
                cursor.stop = UINT64_MAX;
            }
        } else {
            cursor.next_byte += length;
        }
    }

    // Clears the bits of the window's numbers up to `last`, which are not read again.
    void clear_up_to(std::uint64_t last, std::uint64_t first_value)
    {
        for (std::size_t b = 0; b < window_bytes && first_value + layout_.span * b <= last; ++b) {
            for (std::size_t bit = 0; bit < 8; ++bit) {
                if (first_value + layout_.span * b + layout_.residues[bit] <= last) {
                    window_[b] &= static_cast<std::uint8_t>(~(1U << bit));
                }
            }
        }
    }

    // Clears the bits of the numbers past `stop` in the window's last byte, the one of `stop`.
    void clear_past(std::uint64_t stop, std::uint64_t first_value, std::size_t length)
    {
        const std::uint64_t base = first_value + layout_.span * (length - 1);
        for (std::size_t bit = 0; bit < 8; ++bit) {
            if (base + layout_.residues[bit] > stop) {
                window_[length - 1] &= static_cast<std::uint8_t>(~(1U << bit));
            }
        }
    }

    void fill_window(std::uint64_t first_byte, std::size_t length)
    {
        std::uint8_t* const window = window_.data();
        if (patterns_.empty()) {
            std::fill_n(window, length, std::uint8_t{0xff});
            return;
        }
        std::memcpy(window, offset_in(patterns_.front(), first_byte), length);
        for (std::size_t k = 1; k < patterns_.size(); ++k) {
            const std::uint8_t* const marks = offset_in(patterns_[k], first_byte);
            for (std::size_t i = 0; i < length; ++i) {
                window[i] &= marks[i];
            }
        }
    }

    [[nodiscard]] static const std::uint8_t* offset_in(const Pattern& pattern, std::uint64_t first_byte)
    {
        return pattern.bytes.data() + first_byte % pattern.period;
    }

    Layout layout_;
    ByteGaps byte_gaps_;
    std::vector<Pattern> patterns_;
    detail::WordLayout word_layout_;
    detail::DecodeKernel vector_kernel_; // nullptr: the table lookups alone
    std::vector<std::uint8_t> window_;
    std::shared_ptr<GapStore> store_;
    Cursor lead_; // in the store's staging room
    std::vector<RepeatTurn> repeats_;
    std::uint64_t turn_ = 0; // the numbers of a turn, where the turns are sieved side by side
    std::uint64_t value_limit_;
};

} // namespace

std::vector<std::uint64_t> presieve_periods(const std::vector<std::uint64_t>& base_primes)
{
    const Layout layout = layout_for(base_primes);
    std::vector<std::uint64_t> periods;
    for (const auto& group : presieve_groups(base_primes, layout, pattern_limit(turn_of(base_primes), layout))) {
        std::uint64_t period = layout.span;
        for (const std::uint64_t p : group) {
            period *= p;
        }
        periods.push_back(period);
    }
    return periods;
}

wheel::Seq<std::uint8_t> sieved_gaps(const std::vector<std::uint64_t>& base_primes, std::uint64_t first_number,
                                     std::uint64_t value_limit, std::function<void(std::size_t)> on_window,
                                     std::shared_ptr<GapStore> store, SieveDecoder decoder)
{
    if (!store) {
        store = std::make_shared<GapStore>();
    }
    auto sieve = std::make_shared<GapSieve>(base_primes, first_number, value_limit, std::move(store), decoder);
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

} // namespace wheel::detail
