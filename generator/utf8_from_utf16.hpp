#pragma once

#include <string>
#include <string_view>

namespace wheelgen {

/// Returns the UTF-8 bytes of UTF-16 text, as Windows holds a command line (wchar_t there;
/// char16_t anywhere). Windows takes any sequence of 16-bit units as a word, so a surrogate
/// without its partner becomes the three bytes of its own code point (WTF-8): not UTF-8, and so
/// never a readable number, but shown by the failure report as the escapes of those bytes.
template <typename Unit>
requires(sizeof(Unit) == 2) std::string utf8_from_utf16(std::basic_string_view<Unit> units)
{
    std::string bytes;
    bytes.reserve(units.size());
    const auto add = [&bytes](unsigned value) { bytes += static_cast<char>(value); };
    for (std::size_t i = 0; i < units.size(); ++i) {
        unsigned point = static_cast<char16_t>(units[i]);
        const bool high = point >= 0xd800 && point <= 0xdbff;
        if (high && i + 1 < units.size()) {
            const unsigned next = static_cast<char16_t>(units[i + 1]);
            if (next >= 0xdc00 && next <= 0xdfff) {
                point = 0x10000 + ((point - 0xd800) << 10) + (next - 0xdc00);
                ++i;
            }
        }
        if (point < 0x80) {
            add(point);
        } else if (point < 0x800) {
            add(0xc0 | (point >> 6));
            add(0x80 | (point & 0x3f));
        } else if (point < 0x10000) {
            add(0xe0 | (point >> 12));
            add(0x80 | ((point >> 6) & 0x3f));
            add(0x80 | (point & 0x3f));
        } else {
            add(0xf0 | (point >> 18));
            add(0x80 | ((point >> 12) & 0x3f));
            add(0x80 | ((point >> 6) & 0x3f));
            add(0x80 | (point & 0x3f));
        }
    }
    return bytes;
}

} // namespace wheelgen
