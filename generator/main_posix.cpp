// wheelgen COUNT: writes the C# table of the prime wheel of the first COUNT primes.

#include <optional>
#include <string_view>

#include "generator/program.hpp"
#include "generator/start_marker.hpp"

// The arguments as POSIX hands them over: the bytes of each word, exactly as given.
int main(int argc, char** argv)
{
    wheelgen::mark_start();
    const std::string_view start_name = argc > 0 && argv[0] != nullptr ? argv[0] : "wheelgen";
    return wheelgen::run_program(start_name, argc > 1 && argv[1] != nullptr ? std::optional<std::string_view>(argv[1])
                                                                            : std::nullopt);
}
