#include "generator/code_gen.hpp"

#include <gmp.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "generator/failure.hpp"
#include "generator/render_kernel.hpp"

namespace wheelgen {

namespace {

// The fixed pieces of the text, in the order they are written.
constexpr std::string_view opening = "namespace Velmora\n"
                                     "{\n"
                                     "\tpartial class VelmoraTable\n"
                                     "\t{\n"
                                     "\t\tprotected static readonly int[] period = {";
constexpr std::string_view before_base_primes = "};\n"
                                                "\t\tprotected static readonly int[] base_primes = {";
constexpr std::string_view before_period_sum = "};\n"
                                               "\t\tprotected const long period_sum = ";
constexpr std::string_view before_first_number = ";\n"
                                                 "\t\tprotected const long first_number = ";
constexpr std::string_view closing = ";\n\t}\n}\n";

void put_decimal(const wheel::Int& value, Output& out)
{
    const std::size_t bound = mpz_sizeinbase(value.get_mpz_t(), 10) + 2;
    if (bound > out.capacity()) {
        out.write(value.get_str());
        return;
    }
    char* text = out.room(bound).data();
    mpz_get_str(text, 10, value.get_mpz_t());
    out.commit(std::strlen(text));
}

void require_values(std::size_t size)
{
    if (size == 0) {
        throw Failure("an empty table has no rendering");
    }
}

template <class Range> void out_decimals(const Range& values, Output& out)
{
    require_values(values.size());
    bool first = true;
    for (const wheel::Int& value : values) {
        if (!first) {
            out.write(",");
        }
        first = false;
        put_decimal(value, out);
    }
}

// ",0" .. ",255": each gap is one table lookup and one 4-byte copy into the buffer.
struct GapTexts {
    std::array<std::array<char, 4>, 256> text{};
    std::array<std::uint8_t, 256> length{};
    constexpr GapTexts()
    {
        for (unsigned v = 0; v < 256; ++v) {
            std::array<char, 4>& t = text[v];
            std::uint8_t n = 0;
            t[n++] = ',';
            if (v >= 100) {
                t[n++] = static_cast<char>('0' + v / 100);
            }
            if (v >= 10) {
                t[n++] = static_cast<char>('0' + v / 10 % 10);
            }
            t[n++] = static_cast<char>('0' + v % 10);
            length[v] = n;
        }
    }
};
constexpr GapTexts gap_texts;

// ",a,b" for every pair of gaps below 64, in 8 bytes and a length: one lookup and one copy per
// two gaps. At count 10 this halves the rendering, a fifth of the run. Every wheel of the compact
// path has its gaps below 64 (count 11's largest is 58), so the tables stop there: a pair's index
// is its two bytes read as one little-endian 16-bit word, and with both bytes below 64 that is
// below 2^14. The tables are allocated without zeroing and only the 4096 pairs that can be looked
// up are written, so a run faults in 36 pages instead of 144 and builds 4096 entries, not 65536.
// (The other layouts measured: doc/benchmark-history.md.)
struct GapPairTexts {
    static constexpr unsigned gap_limit = 64;
    static constexpr std::size_t entries = std::size_t{gap_limit} << 8;
    std::unique_ptr<std::uint64_t[]> text = std::make_unique_for_overwrite<std::uint64_t[]>(entries);
    std::unique_ptr<std::uint8_t[]> length = std::make_unique_for_overwrite<std::uint8_t[]>(entries);
    GapPairTexts()
    {
        for (unsigned second = 0; second < gap_limit; ++second) {
            for (unsigned first = 0; first < gap_limit; ++first) {
                const unsigned index = first | second << 8;
                std::array<char, 8> t{};
                std::memcpy(t.data(), gap_texts.text[first].data(), 4);
                std::memcpy(t.data() + gap_texts.length[first], gap_texts.text[second].data(), 4);
                std::memcpy(&text[index], t.data(), 8);
                length[index] = static_cast<std::uint8_t>(gap_texts.length[first] + gap_texts.length[second]);
            }
        }
    }
};

static_assert(rendering_tables_bytes == GapPairTexts::entries * (sizeof(std::uint64_t) + sizeof(std::uint8_t)));

// Set in every byte of a word of eight gaps where one of them is not below GapPairTexts::gap_limit.
constexpr std::uint64_t large_gap_bits = 0xC0C0C0C0C0C0C0C0;

const GapPairTexts& gap_pair_texts()
{
    static const GapPairTexts texts;
    return texts;
}

constexpr std::size_t pairs_from = std::size_t{1} << 20; // gaps; below, building the tables costs more

// Writes ",g" for each gap at `at` (4 bytes of room a gap) and returns the end of the text.
char* render_singles(std::span<const std::uint8_t> gaps, char* at)
{
    for (const std::uint8_t gap : gaps) {
        std::memcpy(at, gap_texts.text[gap].data(), 4);
        at += gap_texts.length[gap];
    }
    return at;
}

// Kept out of render_pairs' loop, where inlined it would crowd out the registers of the pairs.
[[gnu::noinline]] char* render_eight_singles(const std::uint8_t* gaps, char* at)
{
    return render_singles(std::span(gaps, 8), at);
}

// The same as render_singles, eight gaps per 64-bit load and two per table lookup: the pairs
// come from the loaded word by a shift each, so the loop's loads are only those of the tables.
// Eight gaps that hold one of 64 or more, which no wheel has, go one by one. Its time beside the
// vector render's: BENCHMARKS.md, Inside the process.
char* render_pairs(std::span<const std::uint8_t> gaps, const GapPairTexts& pairs, char* at)
{
    const std::uint64_t* const text = pairs.text.get();
    const std::uint8_t* const length = pairs.length.get();
    std::size_t k = 0;
    for (; k + 8 <= gaps.size(); k += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, gaps.data() + k, 8);
        if ((word & large_gap_bits) != 0) {
            at = render_eight_singles(gaps.data() + k, at);
            continue;
        }
        if constexpr (std::endian::native == std::endian::big) {
            word = __builtin_bswap64(word);
        }
        for (int pair = 0; pair < 4; ++pair) {
            const auto index = static_cast<std::uint16_t>(word);
            std::memcpy(at, &text[index], 8);
            at += length[index];
            word >>= 16;
        }
    }
    return render_singles(gaps.subspan(k), at);
}

// The gaps' text by the fastest way this build and processor have: the vector kernel where there
// is one, with the tables for each block of 16 that holds a gap the kernel cannot write.
char* render(std::span<const std::uint8_t> gaps, RenderKernel kernel, const GapPairTexts* pairs, char* at)
{
    const auto tables = [pairs](std::span<const std::uint8_t> part, char* to) {
        return pairs != nullptr ? render_pairs(part, *pairs, to) : render_singles(part, to);
    };
    if (kernel != nullptr) {
        while (gaps.size() >= 16) {
            const RenderedGaps done = kernel(gaps, at);
            gaps = gaps.subspan(done.gaps);
            at = done.end;
            if (gaps.size() >= 16) {
                at = tables(gaps.first(16), at);
                gaps = gaps.subspan(16);
            }
        }
    }
    return tables(gaps, at);
}

} // namespace

void out_array(std::span<const wheel::Int> values, Output& out)
{
    out_decimals(values, out);
}

void out_array(const wheel::Slice<wheel::Int>& values, Output& out)
{
    out_decimals(values, out);
}

void out_array(const wheel::Slice<std::uint8_t>& values, Output& out, Progress* progress, GapRendering rendering)
{
    require_values(values.size());
    constexpr std::size_t batch = 4096;
    bool first = true;
    std::size_t written = 0;
    static const RenderKernel fastest = vector_render_kernel();
    const RenderKernel kernel = rendering == GapRendering::fastest ? fastest : nullptr;
    // Beside the kernel the pair tables would only serve blocks with a gap of 100 or more, which
    // no wheel has: those go gap by gap, and the tables' pages are never touched.
    const GapPairTexts* const pairs = kernel == nullptr && values.size() >= pairs_from ? &gap_pair_texts() : nullptr;
    values.for_each_run([&](std::span<const std::uint8_t> run) {
        report_progress(progress, "writing the gap cycle", static_cast<double>(written),
                        static_cast<double>(values.size()));
        written += run.size();
        if (first) {
            const std::uint8_t gap = run.front();
            out.write(std::string_view(gap_texts.text[gap].data() + 1, gap_texts.length[gap] - 1U));
            run = run.subspan(1);
            first = false;
        }
        while (!run.empty()) {
            const std::size_t n = std::min({batch, run.size(), out.capacity() / 4});
            char* const start = out.room(4 * n).data();
            const std::span<const std::uint8_t> part = run.first(n);
            char* const at = render(part, kernel, pairs, start);
            out.commit(static_cast<std::size_t>(at - start));
            run = run.subspan(n);
        }
    });
}

namespace {

std::uint64_t decimal_bytes(const wheel::Int& value)
{
    return value.get_str().size();
}

// The text around the period: the fixed pieces, the base primes with their commas, the period
// sum and the first number.
std::uint64_t frame_bytes(std::span<const wheel::Int> base_primes, const wheel::Int& period_sum,
                          const wheel::Int& first_number)
{
    std::uint64_t bytes = opening.size() + before_base_primes.size() + before_period_sum.size() +
                          before_first_number.size() + closing.size() + base_primes.size() - 1;
    for (const wheel::Int& prime : base_primes) {
        bytes += decimal_bytes(prime);
    }
    return bytes + decimal_bytes(period_sum) + decimal_bytes(first_number);
}

// The digits of one-byte gaps: one each, one more from 10 on and another from 100 on. Counted
// per run, which the compiler vectorises.
std::uint64_t gap_digits(const wheel::Slice<std::uint8_t>& gaps)
{
    std::uint64_t digits = gaps.size();
    gaps.for_each_run([&digits](std::span<const std::uint8_t> run) {
        std::uint32_t more = 0; // a run is one chunk at most
        for (const std::uint8_t gap : run) {
            more += static_cast<std::uint32_t>(gap >= 10) + static_cast<std::uint32_t>(gap >= 100);
        }
        digits += more;
    });
    return digits;
}

std::uint64_t gap_digits(const wheel::Slice<wheel::Int>& gaps)
{
    std::uint64_t digits = 0;
    for (const wheel::Int& gap : gaps) {
        digits += decimal_bytes(gap);
    }
    return digits;
}

} // namespace

std::uint64_t text_bytes(const WheelTable& table)
{
    const std::uint64_t period =
        std::visit([](const auto& gaps) { return gaps.size() - 1 + gap_digits(gaps); }, table.period);
    return frame_bytes(table.base_primes, table.period_sum, table.first_number) + period;
}

std::optional<TextBound> text_bytes_at_most(std::int32_t count)
{
    const wheel::Seq<wheel::Int>& primes = wheel::primesList();
    std::vector<wheel::Int> base_primes;
    wheel::Int length = 1;
    wheel::Int sum = 1;
    std::optional<TextBound> bound;
    for (std::int32_t i = 0; i < count; ++i) {
        const wheel::Int& prime = primes[static_cast<std::size_t>(i)];
        base_primes.push_back(prime);
        length *= prime - 1;
        sum *= prime;
        const wheel::Int& first_number = primes[static_cast<std::size_t>(i) + 1];
        const wheel::Int digits = length + (sum - 2 * length) / 8;
        const std::optional<std::uint64_t> bytes =
            wheel::to_uint64(wheel::int_from(frame_bytes(base_primes, sum, first_number)) + length - 1 + digits);
        if (!bytes) {
            return std::nullopt; // the bound only grows with the count
        }
        bound = TextBound{*bytes, length};
    }
    return bound;
}

void code_gen(const WheelTable& table, Output& out, Progress* progress)
{
    out.write(opening);
    std::visit(
        [&](const auto& period) {
            if constexpr (std::is_same_v<std::decay_t<decltype(period)>, wheel::Slice<std::uint8_t>>) {
                out_array(period, out, progress);
            } else {
                out_array(period, out);
            }
        },
        table.period);
    out.write(before_base_primes);
    out_array(table.base_primes, out);
    out.write(before_period_sum);
    put_decimal(table.period_sum, out);
    out.write(before_first_number);
    put_decimal(table.first_number, out);
    out.write(closing);
}

} // namespace wheelgen
