#include "generator/failure_report.hpp"

#include <cstdio>
#include <string>

namespace wheelgen {

std::string_view program_name(std::string_view start_name)
{
    const std::size_t separator = start_name.find_last_of("/\\");
    if (separator == std::string_view::npos || separator == 0) {
        return start_name;
    }
    return start_name.substr(separator + 1);
}

int report_failure(std::string_view start_name, std::string_view text)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::string line(program_name(start_name));
    line.append(": ").append(text).append("\n");
    std::fwrite(line.data(), 1, line.size(), stderr);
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
