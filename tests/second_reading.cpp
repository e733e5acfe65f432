#include "second_reading.hpp"

#include <gmpxx.h>

#include <cstdint>
#include <string>
#include <vector>

#include "generator/failure.hpp"
#include "generator/read_count.hpp"
#include "wheel/gmp_int64.hpp"

namespace second_reading {

namespace {

// The second reading works on whole strings, outside in: strip white space, peel one pair of
// parentheses or a minus, and match what remains against each number form as a whole. Values
// are exact GMP integers; only the exponent is taken modulo 2^32 at once, by mpz_powm, since
// ten to a twenty-digit power cannot be written out.
namespace naive {

const mpz_class two_to_32 = mpz_class(1) << 32;

bool is_space(char c)
{
    constexpr std::string_view spaces = "\t\n\v\f\r \xa0";
    return spaces.find(c) != std::string_view::npos;
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && is_space(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && is_space(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

bool made_of(std::string_view s, std::string_view allowed)
{
    return !s.empty() && s.find_first_not_of(allowed) == std::string_view::npos;
}

bool has_prefix(std::string_view s, std::string_view lower, std::string_view upper)
{
    return s.starts_with(lower) || s.starts_with(upper);
}

// The value modulo 2^32 of a string that is one number and nothing else.
std::optional<mpz_class> number(std::string_view s)
{
    constexpr std::string_view decimal = "0123456789";
    if (has_prefix(s, "0x", "0X") && made_of(s.substr(2), "0123456789abcdefABCDEF")) {
        return mpz_class(std::string(s.substr(2)), 16) % two_to_32;
    }
    if (has_prefix(s, "0o", "0O") && made_of(s.substr(2), "01234567")) {
        return mpz_class(std::string(s.substr(2)), 8) % two_to_32;
    }
    const std::size_t e = s.find_first_of("eE");
    const std::string_view digits = s.substr(0, e);
    if (!made_of(digits, decimal)) {
        return std::nullopt;
    }
    const mpz_class mantissa(std::string(digits), 10);
    if (e == std::string_view::npos) {
        return mantissa % two_to_32;
    }
    std::string_view exponent = s.substr(e + 1);
    const bool negative = exponent.starts_with('-');
    if (negative || exponent.starts_with('+')) {
        exponent.remove_prefix(1);
    }
    if (!made_of(exponent, decimal)) {
        return std::nullopt;
    }
    const mpz_class power(std::string(exponent), 10);
    if (negative && power != 0) {
        return std::nullopt;
    }
    mpz_class scale;
    mpz_powm(scale.get_mpz_t(), mpz_class(10).get_mpz_t(), power.get_mpz_t(), two_to_32.get_mpz_t());
    return mantissa * scale % two_to_32;
}

std::optional<mpz_class> integer_form(std::string_view s)
{
    s = trim(s);
    if (s.starts_with('(')) {
        if (!s.ends_with(')')) {
            return std::nullopt;
        }
        return integer_form(s.substr(1, s.size() - 2));
    }
    if (s.starts_with('-')) {
        constexpr std::string_view symbols = "!@#$%&*+./<=>?\\^|:-~";
        if (s.size() > 1 && symbols.find(s[1]) != std::string_view::npos) {
            return std::nullopt; // a longer symbol, not a minus
        }
        const std::optional<mpz_class> value = number(trim(s.substr(1)));
        if (!value) {
            return std::nullopt;
        }
        return (two_to_32 - *value) % two_to_32;
    }
    return number(s);
}

std::optional<std::int32_t> read(std::string_view s)
{
    const std::optional<mpz_class> residue = integer_form(s);
    if (!residue) {
        return std::nullopt;
    }
    const std::int64_t value = *wheel::to_int64(*residue); // 0 to 2^32 - 1
    return static_cast<std::int32_t>(value >= (std::int64_t{1} << 31) ? value - (std::int64_t{1} << 32) : value);
}

// Gives back the bytes that a quotation stands for, or nothing when it is not one well-formed
// line of printable characters: a quote, \xNN escapes or plain characters, a quote, maybe "...".
std::optional<std::string> unquote(std::string_view q, bool& cut)
{
    for (const char c : q) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) {
            return std::nullopt;
        }
    }
    if (!q.starts_with('"')) {
        return std::nullopt;
    }
    q.remove_prefix(1);
    std::string bytes;
    while (!q.empty() && q.front() != '"') {
        if (q.front() == '\\') {
            if (q.size() < 4 || q[1] != 'x' || !made_of(q.substr(2, 2), "0123456789abcdef")) {
                return std::nullopt;
            }
            bytes += static_cast<char>(std::stoi(std::string(q.substr(2, 2)), nullptr, 16));
            q.remove_prefix(4);
        } else {
            bytes += q.front();
            q.remove_prefix(1);
        }
    }
    if (q.empty()) {
        return std::nullopt;
    }
    q.remove_prefix(1);
    cut = q == "...";
    if (!cut && !q.empty()) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace naive

} // namespace

std::optional<std::string_view> disagreement(std::string_view argument)
{
    const std::vector<std::string_view> args = {argument};
    const std::optional<std::int32_t> expected = naive::read(argument);
    try {
        if (wheelgen::read_count(args) != expected) {
            return "count";
        }
    } catch (const wheelgen::Failure& failure) {
        if (expected) {
            return "read as unreadable";
        }
        const std::string_view message = failure.what();
        constexpr std::string_view prefix = "the argument is not a readable number: ";
        bool cut = false;
        const std::optional<std::string> shown =
            message.starts_with(prefix) ? naive::unquote(message.substr(prefix.size()), cut) : std::nullopt;
        if (!shown || *shown != argument.substr(0, 40) || cut != (argument.size() > 40)) {
            return "message";
        }
    }
    return std::nullopt;
}

} // namespace second_reading
