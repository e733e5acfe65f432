#pragma once

#include <string_view>

namespace wheelgen {

/// Installs GMP memory functions that end the run with the "out of memory" failure report
/// (under `start_name`, exit status 1) when an allocation fails, instead of GMP's abort.
/// Call it once, first in main, before any GMP integer exists; start_name must outlive the run.
void report_gmp_allocation_failures(std::string_view start_name);

} // namespace wheelgen
