// wheelgen COUNT: writes the C# table of the prime wheel of the first COUNT primes.

#include <string_view>
#include <vector>

#include "generator/failure_report.hpp"
#include "generator/gmp_memory.hpp"
#include "generator/memory_reserve.hpp"
#include "generator/run.hpp"
#include "generator/system.hpp"

int main(int argc, char** argv)
{
    const std::string_view start_name = argc > 0 && argv[0] != nullptr ? argv[0] : "wheelgen";
    // Without memory even for the failure path, the one line is all that can be done.
    if (!wheelgen::reserve_memory_for_failures()) {
        return wheelgen::report_failure(start_name, "out of memory");
    }
    wheelgen::report_gmp_allocation_failures(start_name);
    // A closed pipe and a file-size limit must end the run through the failure report, not by a
    // signal, and the table's line feeds must reach the file as they are.
    wheelgen::prepare_standard_streams();
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return wheelgen::run(start_name, args);
}
