// Windows' UTF-16 words as the bytes the reader sees: UTF-8 as a Linux program is handed the same
// words, a lone surrogate as the three bytes of its code point; and what the reader makes of the
// words that Windows' best-fit conversion to the ANSI code page turned into digits.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "failure_text.hpp"
#include "generator/failure.hpp"
#include "generator/read_count.hpp"
#include "generator/utf8_from_utf16.hpp"

namespace {

std::string utf8_of(std::u16string_view units)
{
    return wheelgen::utf8_from_utf16(units);
}

} // namespace

// The expected bytes are the encodings of RFC 3629's table (one to four bytes by the code
// point's range) and, for a lone surrogate, the generalized UTF-8 that WTF-8 defines.
TEST(Utf8FromUtf16, EachRangeAndEachLoneSurrogate)
{
    const struct {
        std::u16string_view units;
        std::string_view bytes;
    } cases[] = {
        {u"", ""},
        {u"7 x", "7 x"},
        {u"\u007f", "\x7f"},
        {u"\u0080", "\xc2\x80"},
        {u"\u00a0", "\xc2\xa0"}, // no-break space: two bytes, neither of them 160 alone
        {u"\u00e9", "\xc3\xa9"},
        {u"\u07ff", "\xdf\xbf"},
        {u"\u0800", "\xe0\xa0\x80"},
        {u"\uff17", "\xef\xbc\x97"}, // fullwidth seven
        {u"\uffff", "\xef\xbf\xbf"},
        {u"\U00010000", "\xf0\x90\x80\x80"},
        {u"\U0001f600", "\xf0\x9f\x98\x80"},
        {u"\U0010ffff", "\xf4\x8f\xbf\xbf"},
        {u"\xd800", "\xed\xa0\x80"}, // a high surrogate at the end
        {u"\xdc00", "\xed\xb0\x80"}, // a low one alone
        {u"\xdbff"
         u"7",
         "\xed\xaf\xbf"
         "7"},                                                   // a high one before no low one
        {u"\xdc00\xd800", "\xed\xb0\x80\xed\xa0\x80"},           // the pair the wrong way round
        {u"\xd800\xd800\xdc00", "\xed\xa0\x80\xf0\x90\x80\x80"}, // a lone one, then a pair
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8_of(c.units), c.bytes)
            << "from " << c.units.size() << " units, to " << c.bytes.size() << " bytes";
    }
}

// The words that Windows' ANSI conversion read as digits are, in UTF-8, no readable number:
// the reader says so and shows each byte beyond ASCII as its escape, as on Linux.
TEST(Utf8FromUtf16, DigitsBeyondAsciiAreNoReadableNumber)
{
    const std::string unreadable = "the argument is not a readable number: ";
    const struct {
        std::u16string_view units;
        std::string_view quoted;
    } cases[] = {
        {u"\uff17", R"("\xef\xbc\x97")"},                                                       // fullwidth 7
        {u"\u2077", R"("\xe2\x81\xb7")"},                                                       // superscript 7
        {u"\u2087", R"("\xe2\x82\x87")"},                                                       // subscript 7
        {u"\uff08\uff17\uff09", R"("\xef\xbc\x88\xef\xbc\x97\xef\xbc\x89")"},                   // fullwidth (7)
        {u"\uff10\uff58\uff11\uff10", R"("\xef\xbc\x90\xef\xbd\x98\xef\xbc\x91\xef\xbc\x90")"}, // 0x10
        {u"\uff0d\uff17", R"("\xef\xbc\x8d\xef\xbc\x97")"},                                     // fullwidth -7
        {u"\xd800"
         u"7",
         R"("\xed\xa0\x807")"}, // a lone surrogate
    };
    for (const auto& c : cases) {
        const std::string argument = utf8_of(c.units);
        const std::array<std::string_view, 1> args = {argument};
        EXPECT_EQ(failure_text<wheelgen::Failure>([&] { (void)wheelgen::read_count(args); }),
                  unreadable + std::string(c.quoted));
    }
}
