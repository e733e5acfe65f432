#include "generator/quote_argument.hpp"

namespace wheelgen {

std::string quote_argument(std::string_view argument)
{
    constexpr std::string_view hex_digits = "0123456789abcdef";
    std::string quoted = "\"";
    for (const char c : argument.substr(0, quoted_bytes)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte <= 0x7e && c != '"' && c != '\\') {
            quoted += c;
        } else {
            quoted += "\\x";
            quoted += hex_digits[byte >> 4U];
            quoted += hex_digits[byte & 0xfU];
        }
    }
    quoted += '"';
    if (argument.size() > quoted_bytes) {
        quoted += "...";
    }
    return quoted;
}

} // namespace wheelgen
