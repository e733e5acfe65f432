// wheelgen COUNT: writes the C# table of the prime wheel of the first COUNT primes.

#include <array>
#include <span>
#include <string_view>

#include "generator/failure_report.hpp"
#include "generator/gmp_memory.hpp"
#include "generator/memory_reserve.hpp"
#include "generator/run.hpp"
#include "generator/start_marker.hpp"
#include "generator/system.hpp"

int main(int argc, char** argv)
{
    wheelgen::mark_start();
    const std::string_view start_name = argc > 0 && argv[0] != nullptr ? argv[0] : "wheelgen";
    // Without memory even for the failure path, the one line is all that can be done.
    if (!wheelgen::reserve_memory_for_failures()) {
        return wheelgen::report_failure(start_name, "out of memory");
    }
    wheelgen::report_gmp_allocation_failures(start_name);
    // A closed pipe and a file-size limit must end the run through the failure report, not by a
    // signal, and the table's line feeds must reach the file as they are.
    wheelgen::prepare_standard_streams();
    // Only the first argument is ever read, and handing it over takes no memory: an allocation
    // here would fail outside the run's one failure report.
    const std::array<std::string_view, 1> first = {argc > 1 && argv[1] != nullptr ? argv[1] : ""};
    return wheelgen::run(start_name, std::span(first).first(argc > 1 ? 1 : 0));
}
