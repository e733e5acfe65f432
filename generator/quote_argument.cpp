/*
 * Builds the quoted form in one pass over at most quoted_bytes bytes, however long the argument
 * is.
 */
#include "generator/quote_argument.hpp"

namespace wheelgen {

std::string quote_argument(std::string_view argument)
{
    std::string quoted = "\"";
    for (const char c : argument.substr(0, quoted_bytes)) {
        // As unsigned, byte 0xC3 is 195 even where char is signed, and gives \xc3.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte <= 0x7e && c != '"' && c != '\\') {
            quoted += c;
        } else {
            const std::array<char, 4> escaped = escaped_byte(byte);
            quoted.append(escaped.data(), escaped.size());
        }
    }
    quoted += '"';
    if (argument.size() > quoted_bytes) {
        quoted += "...";
    }
    return quoted;
}

} // namespace wheelgen
