#pragma once

#include <unistd.h>

#include <exception>
#include <string_view>

#include "generator/system.hpp"

namespace wheelgen {

/// Returns the start name without its directory part: everything through the last slash or
/// backslash removed, a separator in the very first position not counting. An extension stays,
/// on every system: `C:\tools\WheelGen.EXE` is `WheelGen.EXE`, a start name of `wheelgen`
/// (as a shell gives it) is `wheelgen`.
std::string_view program_name(std::string_view start_name);

/// Returns the one-line text that reports `failure`: "out of memory" for std::bad_alloc, whose
/// what() names no reason a user could act on, and what() for every other failure.
std::string_view report_text(const std::exception& failure);

/// Reports a failure that ends the run: flushes standard output, then standard error (errors
/// ignored), then writes "name: text" and a line feed to `fd` in one write, so that another
/// writer on a shared standard error cannot split it. Bytes below 0x20 and 0x7f in the name
/// appear as \xNN, so a start name cannot break the line or reach a terminal raw. Allocates
/// nothing. Returns exit status 1.
int report_failure(std::string_view start_name, std::string_view text, int fd = STDERR_FILENO,
                   const SystemCalls& calls = {});

} // namespace wheelgen
