#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "generator/output.hpp"
#include "generator/progress.hpp"
#include "generator/table.hpp"
#include "wheel/wheel.hpp"

namespace wheelgen {

/// The memory that code_gen takes beside `out`: the text tables of gap pairs that a long cycle
/// is rendered with, 2^14 entries of 8 bytes and a length.
inline constexpr std::size_t rendering_tables_bytes = (std::size_t{1} << 14) * 9;

/// Writes the table source text of the wheel to out, in piece order: the namespace and class
/// opening, the period, the base primes, the period sum, the first number and the closing.
void code_gen(const WheelTable& table, Output& out, Progress* progress = nullptr);

/// Returns the bytes that code_gen writes for `table`, exactly, reading its gap cycle once
/// (count 10's 1,021,870,080 gaps in 0.17 s here).
std::uint64_t text_bytes(const WheelTable& table);

/// A bound on the bytes of a table's text, told before its gap cycle is searched, and the
/// length of that cycle.
struct TextBound {
    std::uint64_t bytes;
    wheel::Int cycle_length;
};

/// Returns a bound on the bytes that code_gen writes for the wheel of the first `count` primes:
/// the cycle's L gaps are even and sum to the period sum P, and a gap g of at least 2 has at
/// most 1 + (g - 2) / 8 digits, so the cycle's digits are at most L + (P - 2L) / 8; the rest of
/// the text is exact. Nothing for a count below 1, which has no table, or one whose bound passes
/// 64 bits (from count 17 on), found after a few primes.
std::optional<TextBound> text_bytes_at_most(std::int32_t count);

/// How gaps of one byte are turned into text: by the vector kernel where this processor has one
/// (and by tables for what it leaves), or by tables alone. Both write the same text.
enum class GapRendering { fastest, tables_only };

/// Writes the values in decimal with one comma between neighbours. Throws Failure for an
/// empty table, which has no rendering.
void out_array(std::span<const wheel::Int> values, Output& out);
void out_array(const wheel::Slice<wheel::Int>& values, Output& out);
void out_array(const wheel::Slice<std::uint8_t>& values, Output& out, Progress* progress = nullptr,
               GapRendering rendering = GapRendering::fastest);

} // namespace wheelgen
