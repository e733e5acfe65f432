/*
 * Checks how a count argument is read, and how an unreadable one is quoted in a message, against a
 * table of worked cases and against texts built at random. A Writer takes an exact GMP integer,
 * spells it in decimal, octal, hexadecimal or exponent form and wraps it in white space,
 * parentheses and perhaps a minus; parse_count then has to give the value back. Values beyond 32
 * bits are compared with reduced, which finds the wrapped result by GMP alone. The last tests use
 * inputs of about a million characters and more, where recursion per parenthesis would run out of
 * stack.
 */
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "generator/count_syntax.hpp"
#include "generator/failure.hpp"
#include "generator/quote_argument.hpp"
#include "generator/read_count.hpp"
#include "wheel/gmp_int64.hpp"

using namespace std::literals;

namespace {

constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();

struct Case {
    // A view carries its own length, so "7\0"sv stays two bytes long; without the sv suffix the
    // length would stop at the zero byte and the case would repeat "7".
    std::string_view argument;
    // The exact value modulo 2^32, moved into the signed range: 3e9 gives 3000000000 - 4294967296
    // = -1294967296, and 0xfffffffff, 36 one bits, keeps its low 32 and gives -1.
    std::optional<std::int32_t> count; // nothing: unreadable
};

// Hexadecimal escapes stop at the end of a literal, hence "\xa0" "7" rather than "\xa07".
const Case cases[] = {
    // read
    {"7", 7},
    {" 7 ", 7},
    {"(7)", 7},
    {" ( ( 7 ) ) ", 7},
    {"007", 7},
    {"-7", -7},
    {"- 7", -7},
    {"(-7)", -7},
    {" ( - 7 ) ", -7},
    {"-\t7", -7},
    {"((((((((((-7))))))))))", -7},
    {"08", 8},
    {"0x10", 16},
    {"0X1f", 31},
    {"0x1e3", 483},
    {"0xABCdef", 0xabcdef},
    {"0x0", 0},
    {"0o17", 15},
    {"0O777", 511},
    {"-0x1", -1},
    {"-0o7", -7},
    {"1e3", 1000},
    {"1E+2", 100},
    {"12e2", 1200},
    {"1e-0", 1},
    {"1e-000", 1},
    {"1e+0", 1},
    {"0e5", 0},
    {"0e-0", 0},
    {"1e0000000000000000000000000000000000000003", 1000},
    {"-0", 0},
    {"2147483647", int_max},
    {"2147483648", int_min},
    {"-2147483648", int_min},
    {"(-2147483648)", int_min},
    {"-2147483649", int_max},
    {"4294967295", -1},
    {"0xffffffff", -1},
    {"0xfffffffff", -1},
    {"0o37777777777", -1},
    {"0x100000007", 7},
    {"4294967296", 0},
    {"-4294967295", 1},
    {"3e9", -1294967296},
    {"1e31", int_min}, // 10^31 = 2^31 * 5^31 with 5^31 odd
    {"1e32", 0},
    {"1e100", 0},
    {"1e99999999999999999999", 0},
    {"99999999999999999999", 1661992959},
    {"\t7\n", 7},
    {"\v\f\r 7", 7},
    {"\xa0"
     "7\xa0",
     7},
    // unreadable
    {"", std::nullopt},
    {" ", std::nullopt},
    {"\t\n\v\f\r \xa0", std::nullopt},
    {"+7", std::nullopt},
    {"--7", std::nullopt},
    {"-+7", std::nullopt},
    {"- -7", std::nullopt},
    {"-", std::nullopt},
    {"-(7)", std::nullopt},
    {"- (7)", std::nullopt},
    {"(7", std::nullopt},
    {"7)", std::nullopt},
    {"((7)", std::nullopt},
    {"(7))", std::nullopt},
    {"()", std::nullopt},
    {"(7)(7)", std::nullopt},
    {")7(", std::nullopt},
    {"7 8", std::nullopt},
    {"7a", std::nullopt},
    {"7-", std::nullopt},
    {"7!", std::nullopt},
    {"7,", std::nullopt},
    {"1,000", std::nullopt},
    {"1.0", std::nullopt},
    {"0.0", std::nullopt},
    {"1.5e3", std::nullopt},
    {".5", std::nullopt},
    {"1e-1", std::nullopt},
    {"10e-1", std::nullopt},
    {"1e-01", std::nullopt},
    {"0e-5", std::nullopt}, // zero times any power is whole, but a negative exponent is never read
    {"0E-1", std::nullopt},
    {"00e-10", std::nullopt},
    {"-0e-7", std::nullopt},
    {"(0e-99999999999999999999)", std::nullopt},
    {"1.", std::nullopt},
    {"1.e5", std::nullopt},
    {"1e", std::nullopt},
    {"1E", std::nullopt},
    {"1e+", std::nullopt},
    {"1e-", std::nullopt},
    {"1 e3", std::nullopt},
    {"1ee3", std::nullopt},
    {"1e3e3", std::nullopt},
    {"0x", std::nullopt},
    {"0X", std::nullopt},
    {"0x 10", std::nullopt},
    {"0xg", std::nullopt},
    {"0x1g", std::nullopt},
    {"00x10", std::nullopt},
    {"0o", std::nullopt},
    {"0o8", std::nullopt},
    {"0o18", std::nullopt},
    {"0b101", std::nullopt},
    {"1_000", std::nullopt},
    {"0x-5", std::nullopt},
    {"0x1e-0", std::nullopt}, // hexadecimal digits take the e; a minus cannot follow
    {"0x1p3", std::nullopt},
    {"\"7\"", std::nullopt},
    {"7\0"sv, std::nullopt},
    {"\x85"
     "7",
     std::nullopt}, // next line is no white space
    {"\xc2\xa0"
     "7",
     std::nullopt}, // nor is no-break space in UTF-8: bytes are not decoded
};

TEST(ReadCount, TableOfCases)
{
    for (const Case& c : cases) {
        // The message quotes the argument because many cases differ only in control bytes or 0xa0,
        // which would not show if printed raw.
        EXPECT_EQ(wheelgen::parse_count(c.argument), c.count) << wheelgen::quote_argument(c.argument);
    }
}

TEST(ReadCount, ReportsMissingAndUnreadableArguments)
{
    // Reaching ADD_FAILURE means that read_count returned. An exception of another type is not
    // caught here, so GoogleTest reports it as a failure of its own.
    try {
        wheelgen::read_count({});
        ADD_FAILURE() << "an empty argument list was read";
    } catch (const wheelgen::Failure& failure) {
        EXPECT_STREQ(failure.what(), "the argument list is empty; expected the count of base primes");
    }
    // The readable "3" in second place must not rescue the call, and the message names only the
    // first word.
    const std::vector<std::string_view> args = {"7a", "3"};
    try {
        wheelgen::read_count(args);
        ADD_FAILURE() << "7a was read";
    } catch (const wheelgen::Failure& failure) {
        EXPECT_STREQ(failure.what(), "the argument is not a readable number: \"7a\"");
    }
}

TEST(ReadCount, ReadsOnlyTheFirstArgument)
{
    // The second word is no number, so the call would throw if it were parsed too.
    const std::vector<std::string_view> args = {"3", "x"};
    EXPECT_EQ(wheelgen::read_count(args), 3);
}

TEST(QuoteArgument, EscapesEverythingButPrintableAscii)
{
    // The rows stand on both edges of the printable range: space and ~ (0x7e) stay, 0x1f and 0x7f
    // become escapes. The quote and the backslash are printable but escaped as well, so a quote or
    // backslash inside the result cannot be mistaken for the closing quote or for a literal
    // backslash.
    const struct {
        std::string_view argument;
        std::string_view quoted;
    } quotes[] = {
        {"", R"("")"},
        {"x y~", R"("x y~")"},
        {"a\"b\\c", R"("a\x22b\x5cc")"},
        {"\x1b[2J", R"("\x1b[2J")"},
        {"\t\n\r\x1f\x7f", R"("\x09\x0a\x0d\x1f\x7f")"},
        {"\x80\xa0\xff", R"("\x80\xa0\xff")"},
        {"7\0"sv, R"("7\x00")"},
    };
    for (const auto& q : quotes) {
        EXPECT_EQ(wheelgen::quote_argument(q.argument), q.quoted);
    }
}

TEST(QuoteArgument, CutsAfterFortyBytes)
{
    const std::string forty(40, '7');
    EXPECT_EQ(wheelgen::quote_argument(forty), '"' + forty + '"');
    // The dots stand outside the closing quote, which tells a cut argument from one that itself
    // ends in dots.
    EXPECT_EQ(wheelgen::quote_argument(forty + "8"), '"' + forty + "\"...");
    // The cut counts argument bytes, before escaping.
    const std::string escaped_at_end = std::string(39, 'a') + "\x01\x02";
    // Byte 40 is 0x01 and is still written, as a whole four-character escape; byte 41, 0x02, is
    // dropped. The quoted part is thus 39 + 4 = 43 characters long.
    EXPECT_EQ(wheelgen::quote_argument(escaped_at_end), '"' + std::string(39, 'a') + "\\x01\"...");
}

// An independent reference: GMP's floor remainder of the exact value, moved into the signed range.
std::int32_t reduced(const mpz_class& exact)
{
    mpz_class r;
    // The floor remainder lies in 0 .. 2^32 - 1 for negative values too: -7 gives 4294967289. A
    // remainder that truncates toward zero would stay negative and break the range test that
    // follows.
    mpz_fdiv_r_2exp(r.get_mpz_t(), exact.get_mpz_t(), 32);
    // The upper half stands for the negative counts: 4294967289 - 4294967296 = -7, and 2^31 itself
    // becomes int_min. After this step r fits a signed 32-bit integer, so the cast below loses
    // nothing.
    if (r >= mpz_class(1) << 31) {
        r -= mpz_class(1) << 32;
    }
    return static_cast<std::int32_t>(r.get_si());
}

// Builds readable texts in two steps: number spells a non-negative value, integer_form puts the
// sign and the wrapping around it. The random choices come from generators held in the object, so
// each call changes what later calls give.
class Writer {
  public:
    std::string space()
    {
        // The same seven bytes the table accepts around a number; 0xa0 counts as a single byte
        // here, not as part of a UTF-8 sequence.
        constexpr std::string_view spaces = "\t\n\v\f\r \xa0";
        // A length of 0 to 2, so tokens also meet with nothing between them.
        std::string s(pick(3), ' ');
        for (char& c : s) {
            c = spaces[pick(spaces.size())];
        }
        return s;
    }

    // The non-negative value n in a random notation, each of which denotes n exactly.
    std::string number(const mpz_class& n)
    {
        switch (pick(4)) {
        case 0:
            return std::string(pick(3), '0') + n.get_str(10);
        case 1:
            // Leading zeros go after the prefix. Before it they would spoil the text, as the
            // table's unreadable "00x10" shows.
            return (pick(2) ? "0x" : "0X") + std::string(pick(3), '0') + mixed_case(n.get_str(16));
        case 2:
            return (pick(2) ? "0o" : "0O") + std::string(pick(3), '0') + n.get_str(8);
        default:
            return with_exponent(n);
        }
    }

    // The value in parentheses of random depth, with a minus or not, white space between tokens.
    std::string integer_form(const std::string& minus_or_not, const std::string& number)
    {
        const std::size_t depth = pick(4);
        std::string text = space();
        for (std::size_t i = 0; i < depth; ++i) {
            text += "(";
            text += space();
        }
        // The minus is written after the last opening parenthesis, directly before the number
        // apart from white space, because "-(7)" is not readable while "(-7)" is.
        if (!minus_or_not.empty()) {
            text += minus_or_not + space();
        }
        text += number + space();
        for (std::size_t i = 0; i < depth; ++i) {
            text += ")";
            text += space();
        }
        return text;
    }

    std::uint32_t random32() { return static_cast<std::uint32_t>(rng_()); }

    // Uniform over 0 .. n - 1. n must be at least 1: for 0 the upper bound would wrap to the
    // largest size_t.
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

    gmp_randclass& gmp() { return gmp_; }

  private:
    std::string mixed_case(std::string digits)
    {
        for (char& c : digits) {
            // GMP writes base 16 in lower case, so each letter is raised or left by its own draw,
            // giving mixtures such as "aBcD".
            if (c >= 'a' && c <= 'f' && pick(2)) {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
        return digits;
    }

    // Mantissa and exponent from the decimal's trailing zeros; "e0", "e+0" and "e-0" fit any value.
    std::string with_exponent(const mpz_class& n)
    {
        std::string mantissa = n.get_str(10);
        std::size_t zeros = 0;
        // Zero has to be kept out: its only digit is '0', and the index would run past the front
        // of the string. Any other value has a nonzero leading digit that stops the loop.
        while (n != 0 && mantissa[mantissa.size() - 1 - zeros] == '0') {
            ++zeros;
        }
        // For 1200 there are two trailing zeros, so the exponent is 0, 1 or 2, and 2 leaves
        // "12e2". Zero keeps its digit and takes any exponent up to 39, since 0 times a power of
        // ten is still 0.
        const std::size_t exponent = n == 0 ? pick(40) : pick(zeros + 1);
        mantissa.resize(mantissa.size() - (n == 0 ? 0 : exponent));
        const std::string e = pick(2) ? "e" : "E";
        // A minus is written only before an exponent of zeros, the one negative form that can be
        // read; the run of one to three zeros also covers "e-000".
        if (exponent == 0 && pick(2)) {
            return mantissa + e + (pick(2) ? "-" : "+") + std::string(1 + pick(3), '0');
        }
        return mantissa + e + (pick(2) ? "+" : "") + std::to_string(exponent);
    }

    // The seed is fixed, so every Writer begins with the same draws and a failing text comes back
    // on the next run.
    std::mt19937_64 rng_{20240531};
    gmp_randclass gmp_{gmp_randinit_default};
};

TEST(ReadCount, EveryNotationOfA32BitValueReadsBack)
{
    Writer w;
    for (int i = 0; i < 20000; ++i) {
        // Values with trailing decimal zeros give the exponent form something to do.
        std::uint32_t bits = w.random32();
        if (w.pick(2)) {
            // Rounds down to a multiple of 1000, for example 1234567 to 1234000, so that at least
            // three zeros can move into the exponent.
            bits -= bits % 1000;
        }
        const auto count = static_cast<std::int32_t>(bits);
        // Either the residue itself, or a minus and the residue of its negation.
        const bool minus = w.pick(2) == 1;
        // For the count -7, bits is 4294967289: the plain form spells that number, the minus form
        // spells 2^32 - 4294967289 = 7. The outer remainder matters for bits = 0, where 2^32
        // becomes 0 and the text holds "-0".
        const mpz_class n =
            minus ? wheel::int_from((std::uint64_t{1} << 32) - bits) % (mpz_class(1) << 32) : wheel::int_from(bits);
        const std::string text = w.integer_form(minus ? "-" : "", w.number(n));
        EXPECT_EQ(wheelgen::parse_count(text), count) << wheelgen::quote_argument(text);
    }
}

TEST(ReadCount, ValuesBeyond32BitsAreReducedModulo2To32)
{
    Writer w;
    for (int i = 0; i < 5000; ++i) {
        // Asks for 33 to 332 random bits; the top ones may be zero, so a small value can turn up
        // now and then.
        mpz_class n = w.gmp().get_z_bits(33 + w.pick(300));
        if (w.pick(2)) {
            mpz_class power;
            mpz_ui_pow_ui(power.get_mpz_t(), 10, w.pick(60));
            // The factor 10^k supplies trailing zeros for the exponent form. From k = 32 on the
            // product is a multiple of 2^32, so the expected count is 0.
            n = mpz_class(w.gmp().get_z_bits(40)) * power;
        }
        const bool minus = w.pick(2) == 1;
        const std::string text = w.integer_form(minus ? "-" : "", w.number(n));
        EXPECT_EQ(wheelgen::parse_count(text), reduced(minus ? mpz_class(-n) : n)) << text.substr(0, 80);
    }
}

TEST(ReadCount, AMillionNestedParentheses)
{
    const std::size_t million = 1'000'000;
    const std::string open(million, '(');
    const std::string close(million, ')');
    // One balanced text, then one with a closing parenthesis too few and one with a closing
    // parenthesis too many: the depth has to be counted exactly even at this size.
    EXPECT_EQ(wheelgen::parse_count(open + " - 7 " + close), -7);
    EXPECT_EQ(wheelgen::parse_count(open + "7" + close.substr(1)), std::nullopt);
    EXPECT_EQ(wheelgen::parse_count(open + "7" + close + ")"), std::nullopt);
}

TEST(ReadCount, AMillionDigits)
{
    Writer w;
    std::string decimal(1'000'000, '0');
    for (char& c : decimal) {
        c = static_cast<char>('0' + w.pick(10));
    }
    EXPECT_EQ(wheelgen::parse_count(decimal), reduced(mpz_class(decimal)));
    EXPECT_EQ(wheelgen::parse_count("-" + decimal), reduced(-mpz_class(decimal)));

    std::string hex(1'000'000, '0');
    for (char& c : hex) {
        // The literal also ends in a zero byte at index 16, which pick(16) cannot reach.
        c = "0123456789abcdef"[w.pick(16)];
    }
    EXPECT_EQ(wheelgen::parse_count("0x" + hex), reduced(mpz_class(hex, 16)));

    // A million-digit exponent that is small after all, and one that is not.
    const std::string zeros(999'998, '0');
    EXPECT_EQ(wheelgen::parse_count("3e" + zeros + "09"), -1294967296);
    EXPECT_EQ(wheelgen::parse_count("1e" + zeros + "31"), int_min);
    // The exponent is a 1 followed by 999999 zeros, far beyond any machine integer; since it is at
    // least 32 the result is 0.
    EXPECT_EQ(wheelgen::parse_count("1e1" + zeros + "0"), 0);
    EXPECT_EQ(wheelgen::parse_count("1e-" + zeros + "00"), 1);
    // Differs from the line above only in the last digit, so the whole exponent must be looked at
    // before a minus is accepted.
    EXPECT_EQ(wheelgen::parse_count("1e-" + zeros + "01"), std::nullopt);
}

} // namespace
