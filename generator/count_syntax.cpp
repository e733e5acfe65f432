#include "generator/count_syntax.hpp"

#include <algorithm>

namespace wheelgen {

namespace {

// Each byte is one character, 0 to 255; there is no decoding.
bool is_space(unsigned char c)
{
    return (c >= 9 && c <= 13) || c == ' ' || c == 160;
}

bool is_symbol(unsigned char c)
{
    constexpr std::string_view symbols = "!@#$%&*+./<=>?\\^|:-~";
    return symbols.find(static_cast<char>(c)) != std::string_view::npos;
}

// The digit's value in the base, or nothing when c is no digit of it.
std::optional<unsigned> digit_value(unsigned char c, unsigned base)
{
    unsigned value = base;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10U;
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10U;
    }
    if (value >= base) {
        return std::nullopt;
    }
    return value;
}

// 10^e modulo 2^32. Since 10^32 = 2^32 * 5^32, every exponent from 32 on gives 0.
std::uint32_t power_of_ten(unsigned e)
{
    if (e >= 32) {
        return 0;
    }
    std::uint32_t power = 1;
    for (unsigned i = 0; i < e; ++i) {
        power *= 10U;
    }
    return power;
}

enum class TokenKind { open, close, minus, number, end, unreadable };

struct Token {
    TokenKind kind;
    std::uint32_t value = 0; // a number's value modulo 2^32
};

// Splits the argument into tokens, longest first, skipping white space between them.
// A number runs as far as its form allows; an exponent belongs to it only when complete,
// otherwise the number ends before it and what follows is the next token.
class Tokenizer {
  public:
    explicit Tokenizer(std::string_view text) : text_(text) {}

    Token next()
    {
        while (at_ < text_.size() && is_space(byte(0))) {
            ++at_;
        }
        if (at_ == text_.size()) {
            return {TokenKind::end};
        }
        const unsigned char c = byte(0);
        if (c == '(' || c == ')') {
            ++at_;
            return {c == '(' ? TokenKind::open : TokenKind::close};
        }
        if (is_symbol(c)) {
            return symbol();
        }
        if (digit_value(c, 10)) {
            return number();
        }
        return {TokenKind::unreadable};
    }

  private:
    // The byte `ahead` places after the current position; 0, which nothing accepts, past the end.
    [[nodiscard]] unsigned char byte(std::size_t ahead) const
    {
        return at_ + ahead < text_.size() ? static_cast<unsigned char>(text_[at_ + ahead]) : 0;
    }

    [[nodiscard]] bool is_digit(std::size_t ahead, unsigned base = 10) const
    {
        return digit_value(byte(ahead), base).has_value();
    }

    // A run of symbol characters is one token; only "-" alone is the minus.
    Token symbol()
    {
        const std::size_t start = at_;
        while (at_ < text_.size() && is_symbol(byte(0))) {
            ++at_;
        }
        const bool minus = at_ - start == 1 && text_[start] == '-';
        return {minus ? TokenKind::minus : TokenKind::unreadable};
    }

    Token number()
    {
        const bool prefixed = byte(0) == '0';
        if (prefixed && (byte(1) == 'x' || byte(1) == 'X') && is_digit(2, 16)) {
            at_ += 2;
            return {TokenKind::number, digits(16)};
        }
        if (prefixed && (byte(1) == 'o' || byte(1) == 'O') && is_digit(2, 8)) {
            at_ += 2;
            return {TokenKind::number, digits(8)};
        }
        // A fraction part needs no rule of its own: its point is a symbol token, and no symbol
        // may follow a number, so "1.0" is unreadable whether the fraction is zero or not.
        const std::uint32_t mantissa = digits(10);
        if (byte(0) != 'e' && byte(0) != 'E') {
            return {TokenKind::number, mantissa};
        }
        const std::size_t sign = byte(1) == '+' || byte(1) == '-' ? 1 : 0;
        if (!is_digit(1 + sign)) {
            return {TokenKind::number, mantissa}; // an incomplete exponent is not part of the number
        }
        const bool negative = byte(1) == '-';
        at_ += 1 + sign;
        const unsigned exponent = saturated_exponent();
        if (negative && exponent != 0) {
            return {TokenKind::unreadable};
        }
        return {TokenKind::number, mantissa * power_of_ten(exponent)};
    }

    // The value of the digits in the base, modulo 2^32: unsigned arithmetic wraps exactly so,
    // and that reduction is the reading's own, so no digit string is ever too long.
    std::uint32_t digits(unsigned base)
    {
        std::uint32_t value = 0;
        while (const std::optional<unsigned> d = digit_value(byte(0), base)) {
            value = value * base + *d;
            ++at_;
        }
        return value;
    }

    // The decimal exponent, held at 32 once it reaches 32: any larger one gives the same power.
    unsigned saturated_exponent()
    {
        unsigned exponent = 0;
        while (is_digit(0)) {
            exponent = std::min(exponent * 10 + (byte(0) - '0'), 32U);
            ++at_;
        }
        return exponent;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

} // namespace

// The grammar: "(" * n, an optional minus, a number, ")" * n, the end. The nesting is counted,
// not recursed into, so any depth costs nothing but the reading.
std::optional<std::int32_t> parse_count(std::string_view argument)
{
    Tokenizer tokens(argument);
    Token token = tokens.next();
    std::size_t depth = 0;
    while (token.kind == TokenKind::open) {
        ++depth;
        token = tokens.next();
    }
    const bool negative = token.kind == TokenKind::minus;
    if (negative) {
        token = tokens.next();
    }
    if (token.kind != TokenKind::number) {
        return std::nullopt;
    }
    // Negating modulo 2^32 keeps -2147483648 as it is.
    const std::uint32_t value = negative ? 0U - token.value : token.value;
    token = tokens.next();
    while (depth > 0 && token.kind == TokenKind::close) {
        --depth;
        token = tokens.next();
    }
    if (depth != 0 || token.kind != TokenKind::end) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value); // two's complement: C++20 converts modulo 2^32
}

} // namespace wheelgen
