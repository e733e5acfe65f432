#pragma once

#include <string>
#include <string_view>

#include "generator/code_gen.hpp"
#include "generator/output.hpp"
#include "generator/table.hpp"

/// Returns the table source text of the wheel, written through the smallest output buffer so
/// that the text crosses many buffer boundaries.
inline std::string rendered_text(const wheelgen::WheelTable& table)
{
    std::string text;
    wheelgen::Output out([&text](std::string_view part) { text.append(part); }, wheelgen::Output::min_capacity);
    wheelgen::code_gen(table, out);
    out.flush();
    return text;
}
