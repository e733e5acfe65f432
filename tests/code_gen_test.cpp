#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "count_seven.hpp"
#include "count_three.hpp"
#include "failure_text.hpp"
#include "generator/code_gen.hpp"
#include "generator/failure.hpp"
#include "generator/output.hpp"
#include "generator/render_kernel.hpp"
#include "generator/table.hpp"
#include "rendered_text.hpp"

using wheel::Int;

namespace {

std::vector<Int> period_of(const wheelgen::WheelTable& table)
{
    return std::visit(
        [](const auto& period) {
            std::vector<Int> gaps;
            for (const auto& gap : period) {
                gaps.emplace_back(gap);
            }
            return gaps;
        },
        table.period);
}

// The gaps' decimal texts joined by commas, written one by one.
std::string comma_joined(std::span<const std::uint8_t> gaps)
{
    std::string text;
    for (const std::uint8_t gap : gaps) {
        if (!text.empty()) {
            text.push_back(',');
        }
        text.append(std::to_string(gap));
    }
    return text;
}

// Both ways of rendering gaps of one byte, which must write the same text.
constexpr std::array renderings = {wheelgen::GapRendering::fastest, wheelgen::GapRendering::tables_only};

std::string gap_text(const wheel::Slice<std::uint8_t>& gaps, wheelgen::GapRendering rendering,
                     std::size_t capacity = wheelgen::Output::default_capacity)
{
    std::string text;
    wheelgen::Output out([&text](std::string_view part) { text.append(part); }, capacity);
    wheelgen::out_array(gaps, out, nullptr, rendering);
    out.flush();
    return text;
}

} // namespace

TEST(CodeGen, CountThreeText)
{
    EXPECT_EQ(rendered_text(wheelgen::exact_wheel_table(3)), count_three_text);
    EXPECT_EQ(rendered_text(wheelgen::wheel_table(3, UINT64_MAX)), count_three_text);
}

TEST(CodeGen, OneElementTablesHaveNoComma)
{
    const std::string text = rendered_text(wheelgen::exact_wheel_table(1));
    EXPECT_NE(text.find("period = {2};"), std::string::npos);
    EXPECT_NE(text.find("base_primes = {2};"), std::string::npos);
    EXPECT_NE(text.find("period_sum = 2;"), std::string::npos);
    EXPECT_NE(text.find("first_number = 3;"), std::string::npos);
}

TEST(CodeGen, FirstCountsAgreeWithTheirTables)
{
    struct Case {
        std::int32_t count;
        std::size_t length;
        long sum;
        long first_number;
        long largest_gap;
        std::size_t characters; // whole output, final line feed included
    };
    const std::vector<Case> cases = {
        {1, 1, 2, 3, 2, 238},
        {2, 2, 6, 5, 4, 242},
        {3, 8, 30, 7, 6, 257},
        {4, 48, 210, 11, 10, 343},
        {5, 480, 2310, 13, 14, 1249},
        {6, 5760, 30030, 17, 22, 12479},
        {7, 92160, 510510, 19, 26, count_seven_output_length},
    };
    for (const Case& c : cases) {
        const wheelgen::WheelTable table = wheelgen::exact_wheel_table(c.count);
        const std::vector<Int> period = period_of(table);
        EXPECT_EQ(period.size(), c.length) << c.count;
        EXPECT_EQ(table.period_sum, c.sum) << c.count;
        EXPECT_EQ(table.first_number, c.first_number) << c.count;
        EXPECT_EQ(*std::ranges::max_element(period), c.largest_gap) << c.count;
        EXPECT_EQ(rendered_text(table).size() + 1, c.characters) << c.count;
        // Independent of the tables: the sum is the product of the base primes and the length
        // the product of p - 1 over them.
        Int product = 1;
        Int totient = 1;
        for (const Int& p : table.base_primes) {
            product *= p;
            totient *= p - 1;
        }
        EXPECT_EQ(table.period_sum, product) << c.count;
        EXPECT_EQ(Int(static_cast<unsigned long>(period.size())), totient) << c.count;
    }
}

// The text's size, told before its first byte: exactly, from a table, what code_gen then
// writes; and before the search, from the primes alone, a bound that holds it.
TEST(TextBytes, TheExactSizeAndTheBoundBeforeTheSearch)
{
    // int, not std::int64_t: where that is long long (Windows, macOS), Int has no operators for it.
    const int primes[] = {2, 3, 5, 7, 11, 13, 17, 19, 23};
    wheel::Int cycle_length = 1;
    for (std::int32_t count = 1; count <= 9; ++count) {
        cycle_length *= primes[count - 1] - 1;
        const wheelgen::WheelTable table = wheelgen::wheel_table(count, UINT64_MAX);
        const std::uint64_t exact = wheelgen::text_bytes(table);
        if (count <= 8) {
            EXPECT_EQ(exact, rendered_text(table).size()) << count;
        }
        const std::optional<wheelgen::TextBound> bound = wheelgen::text_bytes_at_most(count);
        ASSERT_TRUE(bound) << count;
        EXPECT_GE(bound->bytes, exact) << count;
        EXPECT_EQ(bound->cycle_length, cycle_length) << count;
    }
    EXPECT_EQ(wheelgen::text_bytes(wheelgen::wheel_table(7, UINT64_MAX)) + 1, count_seven_output_length);
    EXPECT_EQ(wheelgen::text_bytes(wheelgen::wheel_table(3, UINT64_MAX)), count_three_text.size());
    for (std::int32_t count = 1; count <= 6; ++count) {
        const wheelgen::WheelTable exact_integers = wheelgen::exact_wheel_table(count);
        EXPECT_EQ(wheelgen::text_bytes(exact_integers), rendered_text(exact_integers).size()) << count;
    }
    // Count 3's 8 gaps sum to 30: at most 8 + (30 - 2 * 8) / 8 = 9 digits, one more than its 8.
    EXPECT_EQ(wheelgen::text_bytes_at_most(3)->bytes, count_three_text.size() + 1);
    // No table below count 1; from count 17 on the bound passes 64 bits, told after 17 primes.
    for (const std::int32_t count : {0, -1, INT32_MIN, 17, INT32_MAX}) {
        EXPECT_FALSE(wheelgen::text_bytes_at_most(count)) << count;
    }
    EXPECT_TRUE(wheelgen::text_bytes_at_most(16));
}

TEST(WheelTable, CountBelowOneIsRefused)
{
    for (const std::int32_t count : {0, -1, -2147483647 - 1}) {
        EXPECT_EQ(failure_text<wheel::Error>([&] { (void)wheelgen::wheel_table(count, UINT64_MAX); }),
                  "the count of base primes must be at least 1, not " + std::to_string(count));
    }
}

TEST(OutArray, RendersWithCommasBetween)
{
    std::string text;
    wheelgen::Output out([&text](std::string_view part) { text.append(part); }, 8);
    Int big;
    mpz_ui_pow_ui(big.get_mpz_t(), 10, 30);
    wheelgen::out_array(std::vector<Int>{7, big, 0, 12}, out);
    out.flush();
    EXPECT_EQ(text, "7,1000000000000000000000000000000,0,12");
    EXPECT_EQ(failure_text<wheelgen::Failure>([&] { wheelgen::out_array(std::vector<Int>{}, out); }),
              "an empty table has no rendering");
}

// Gaps of every byte value, from several starts (the first gap has no comma before it), through
// output buffers of several sizes and across a storage chunk's end, against std::to_string.
TEST(OutArray, RendersEveryByteValueOfAGap)
{
    constexpr std::size_t chunk = wheel::detail::SeqStore<std::uint8_t>::chunk_size;
    std::vector<std::uint8_t> gaps(chunk + 600);
    for (std::size_t i = 0; i < gaps.size(); ++i) {
        gaps[i] = static_cast<std::uint8_t>(i % 256);
    }
    const wheel::Seq<std::uint8_t> seq(gaps);
    for (const std::size_t start :
         {std::size_t{0}, std::size_t{1}, std::size_t{99}, std::size_t{100}, std::size_t{255}, chunk - 300}) {
        for (const std::size_t length : {std::size_t{1}, std::size_t{600}}) {
            const std::string expected = comma_joined(std::span(gaps).subspan(start, length));
            for (const std::size_t capacity : {std::size_t{64}, std::size_t{65}, std::size_t{67}}) {
                for (const wheelgen::GapRendering rendering : renderings) {
                    EXPECT_EQ(gap_text(seq.slice(start, length), rendering, capacity), expected)
                        << "from " << start << ", " << length << " gaps, buffer " << capacity;
                }
            }
        }
    }
}

TEST(OutArray, RendersLongByteCyclesLikeShortOnes)
{
    // Every byte value, in an order that puts each beside many others, at even and odd offsets
    // and across chunk boundaries; long enough (and one odd element more) for the two-at-a-time
    // path. Expected: the decimal texts joined by commas, written one by one.
    std::vector<std::uint8_t> bytes((std::size_t{1} << 20) + 1);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>((i * 37 + i / 256) % 256);
    }
    for (const std::size_t length : {bytes.size(), bytes.size() - 1, std::size_t{5}}) {
        const std::string expected = comma_joined(std::span(bytes).first(length));
        for (const wheelgen::GapRendering rendering : renderings) {
            EXPECT_EQ(gap_text(wheel::Seq<std::uint8_t>(bytes).slice(0, length), rendering), expected) << length;
        }
    }
}

// The pair tables of long cycles hold only gaps below 64; a gap of 64 or more (two and three
// digits, the largest byte) anywhere among small ones, at every offset in a word of eight, and
// whole words of them, must still come out exactly. Expected: std::to_string joined by commas.
TEST(OutArray, RendersLargeGapsAmongSmallOnesInLongCycles)
{
    const std::vector<std::uint8_t> large = {63, 64, 65, 98, 99, 100, 101, 127, 128, 191, 192, 200, 254, 255};
    std::vector<std::uint8_t> bytes((std::size_t{1} << 20) + 13);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 64) % 64);
        if (i % 97 == 0) {
            bytes[i] = large[(i / 97) % large.size()];
        }
        if (i % 4096 < 24) { // whole words of large gaps, and a first gap that is large
            bytes[i] = large[(i / 4096 + i) % large.size()];
        }
    }
    const std::string expected = comma_joined(bytes);
    for (const wheelgen::GapRendering rendering : renderings) {
        const std::string text = gap_text(wheel::Seq<std::uint8_t>(bytes).slice(0, bytes.size()), rendering);
        EXPECT_TRUE(text == expected) << "first difference at "
                                      << std::ranges::mismatch(text, expected).in1 - text.begin();
    }
}

// The pair tables stop at gaps of 64 because no wheel of the compact path reaches that. Checked
// here for the counts a brute force can cover: every number of one period tested against the
// base primes by remainder, the gaps between those prime to all of them compared with the
// cycle the compact path renders, and its largest gap below 64.
TEST(OutArray, CompactWheelsRenderAsTheirGapsBetweenNumbersPrimeToTheBase)
{
    const std::vector<unsigned> primes = {2, 3, 5, 7, 11, 13, 17, 19};
    // The largest gaps known for these bases (the Jacobsthal function of the primorials).
    const std::vector<std::uint64_t> largest_gaps = {2, 4, 6, 10, 14, 22, 26, 34};
    for (std::size_t count = 1; count <= primes.size(); ++count) {
        std::uint64_t product = 1;
        for (std::size_t i = 0; i < count; ++i) {
            product *= primes[i];
        }
        // The cycle starts at the first number, the next prime; one period from there.
        const std::uint64_t first = count < primes.size() ? primes[count] : 23;
        std::string expected;
        std::uint64_t largest = 0;
        std::uint64_t previous = first;
        for (std::uint64_t n = first + 1; n <= first + product; ++n) {
            bool coprime = true;
            for (std::size_t i = 0; i < count && coprime; ++i) {
                coprime = n % primes[i] != 0;
            }
            if (coprime) {
                if (!expected.empty()) {
                    expected.push_back(',');
                }
                expected.append(std::to_string(n - previous));
                largest = std::max(largest, n - previous);
                previous = n;
            }
        }
        EXPECT_EQ(largest, largest_gaps[count - 1]) << count;
        EXPECT_LT(largest, 64U) << count;
        const wheelgen::WheelTable table = wheelgen::wheel_table(static_cast<std::int32_t>(count), UINT64_MAX);
        const auto& period = std::get<wheel::Slice<std::uint8_t>>(table.period);
        for (const wheelgen::GapRendering rendering : renderings) {
            EXPECT_TRUE(gap_text(period, rendering) == expected) << count;
        }
    }
}

// The vector kernel, where this processor has one, renders whole blocks of 16 gaps up to the
// first block holding a gap of 100 or more, every gap below 100 in every position exactly.
TEST(RenderKernel, RendersWholeBlocksUpToTheFirstWithAGapOf100OrMore)
{
    const wheelgen::RenderKernel kernel = wheelgen::vector_render_kernel();
    if (kernel == nullptr) {
        GTEST_SKIP() << "no vector render kernel on this processor";
    }
    struct Case {
        std::size_t length;
        std::size_t large_at; // where a gap of 100 or more is; length for none
        std::size_t rendered; // gaps the kernel renders
    };
    const std::vector<Case> cases = {
        {15, 15, 0},  {16, 16, 16}, {50, 50, 48}, {50, 0, 0},         {50, 15, 0},
        {50, 16, 16}, {50, 31, 16}, {50, 47, 32}, {2000, 2000, 2000},
    };
    for (const Case& c : cases) {
        for (const std::uint8_t large : {std::uint8_t{100}, std::uint8_t{128}, std::uint8_t{255}}) {
            std::vector<std::uint8_t> gaps(c.length);
            for (std::size_t i = 0; i < gaps.size(); ++i) {
                gaps[i] = static_cast<std::uint8_t>((i * 13 + i / 100) % 100);
            }
            if (c.large_at < c.length) {
                gaps[c.large_at] = large;
            }
            std::string expected;
            for (std::size_t i = 0; i < c.rendered; ++i) {
                expected += ',' + std::to_string(gaps[i]);
            }
            std::string room(4 * gaps.size(), '\0');
            const wheelgen::RenderedGaps done = kernel(gaps, room.data());
            EXPECT_EQ(done.gaps, c.rendered) << c.length << " gaps, " << int{large} << " at " << c.large_at;
            EXPECT_EQ(std::string(room.data(), done.end), expected) << c.length << " gaps";
        }
    }
}
