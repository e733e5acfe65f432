#pragma once

#include <optional>
#include <string_view>

namespace wheelgen {

/// The whole program once the system's entry point (main_posix.cpp, main_windows.cpp) has the
/// start name and the first argument, if there is one, as bytes: sets memory aside for the
/// failure report, turns GMP's allocation failures and a closed pipe into that report, and runs
/// the generator. Returns the exit status, 0 or 1. Allocates nothing before the memory is set
/// aside.
int run_program(std::string_view start_name, std::optional<std::string_view> first_argument);

} // namespace wheelgen
