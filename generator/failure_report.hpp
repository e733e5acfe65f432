#pragma once

#include <string_view>

namespace wheelgen {

/// Returns the start name without its directory part: everything through the last slash or
/// backslash removed, a separator in the very first position not counting.
std::string_view program_name(std::string_view start_name);

/// Reports a failure that ends the run: flushes standard output, then standard error (errors
/// ignored), writes "name: text" and a line feed to standard error. Returns exit status 1.
int report_failure(std::string_view start_name, std::string_view text);

/// Ends a successful run: flushes standard output, then standard error, ignoring errors.
/// Returns exit status 0.
int end_run();

} // namespace wheelgen
