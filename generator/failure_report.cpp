#include "generator/failure_report.hpp"

#include <cstdio>

namespace wheelgen {

std::string_view program_name(std::string_view start_name)
{
    const std::size_t separator = start_name.find_last_of("/\\");
    if (separator == std::string_view::npos || separator == 0) {
        return start_name;
    }
    return start_name.substr(separator + 1);
}

// Allocates nothing, so that it can report running out of memory.
int report_failure(std::string_view start_name, std::string_view text)
{
    std::fflush(stdout);
    std::fflush(stderr);
    for (const std::string_view part :
         {program_name(start_name), std::string_view(": "), text, std::string_view("\n")}) {
        std::fwrite(part.data(), 1, part.size(), stderr);
    }
    std::fflush(stderr);
    return 1;
}

int end_run()
{
    std::fflush(stdout);
    std::fflush(stderr);
    return 0;
}

} // namespace wheelgen
