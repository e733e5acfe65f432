#pragma once

#include <span>
#include <string_view>

#include "generator/system.hpp"

namespace wheelgen {

/// Runs the generator on the arguments (the start name not among them): the table and one line
/// feed to standard output, which is then closed, or the one failure report on standard error.
/// Both go through `calls`. Returns the exit status, 0 or 1.
int run(std::string_view start_name, std::span<const std::string_view> args, const SystemCalls& calls = {});

} // namespace wheelgen
