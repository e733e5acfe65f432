// wheelgen COUNT: writes the C# table of the prime wheel of the first COUNT primes.

#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "generator/failure_report.hpp"
#include "generator/program.hpp"
#include "generator/start_marker.hpp"
#include "generator/utf8_from_utf16.hpp"

// Windows holds the command line in UTF-16. Read through main's char**, the C runtime would
// convert it to the ANSI code page with best-fit mapping, which turns a fullwidth or superscript
// seven into the digit 7. wmain (mingw's -municode) gets the words as the C runtime splits them,
// the start name included, and the reader sees their UTF-8 bytes, as a Linux program would be
// handed the same words.
int wmain(int argc, wchar_t** argv)
{
    wheelgen::mark_start();
    std::string start_name = "wheelgen";
    std::optional<std::string> first;
    try {
        if (argc > 0 && argv[0] != nullptr) {
            start_name = wheelgen::utf8_from_utf16(std::wstring_view(argv[0]));
        }
        if (argc > 1 && argv[1] != nullptr) {
            first = wheelgen::utf8_from_utf16(std::wstring_view(argv[1]));
        }
    } catch (const std::bad_alloc&) {
        return wheelgen::report_failure(start_name, "out of memory");
    }
    return wheelgen::run_program(start_name, first ? std::optional<std::string_view>(*first) : std::nullopt);
}
