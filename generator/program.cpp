#include "generator/program.hpp"

#include <array>
#include <span>

#include "generator/failure_report.hpp"
#include "generator/gmp_memory.hpp"
#include "generator/memory_reserve.hpp"
#include "generator/run.hpp"
#include "generator/system.hpp"

namespace wheelgen {

int run_program(std::string_view start_name, std::optional<std::string_view> first_argument)
{
    // Without memory even for the failure path, the one line is all that can be done.
    if (!reserve_memory_for_failures()) {
        return report_failure(start_name, "out of memory");
    }
    report_gmp_allocation_failures(start_name);
    // A closed pipe and a file-size limit must end the run through the failure report, not by a
    // signal, and the table's line feeds must reach the file as they are.
    prepare_standard_streams();
    // Only the first argument is ever read, and handing it over takes no memory: an allocation
    // here would fail outside the run's one failure report.
    const std::array<std::string_view, 1> first = {first_argument.value_or("")};
    return run(start_name, std::span(first).first(first_argument ? 1 : 0));
}

} // namespace wheelgen
