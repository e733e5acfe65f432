// wheelgen COUNT: writes the C# table of the prime wheel of the first COUNT primes.

#include <unistd.h>

#include <csignal>
#include <exception>
#include <string_view>
#include <vector>

#include "generator/code_gen.hpp"
#include "generator/failure_report.hpp"
#include "generator/gmp_memory.hpp"
#include "generator/output.hpp"
#include "generator/progress.hpp"
#include "generator/read_count.hpp"

int main(int argc, char** argv)
{
    const std::string_view start_name = argc > 0 && argv[0] != nullptr ? argv[0] : "wheelgen";
    wheelgen::report_gmp_allocation_failures(start_name);
    // A closed pipe and a file-size limit must end the run through the failure report, not by a
    // signal: ignored, they make the write fail with EPIPE or EFBIG instead.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
        // The count is read and the whole wheel computed before the first byte is written,
        // so every failure known in advance leaves standard output empty.
        wheelgen::Output out(wheelgen::Output::to_fd(STDOUT_FILENO));
        wheelgen::Progress progress(STDERR_FILENO);
        wheelgen::code_gen(wheelgen::read_count(args), out, &progress);
        out.write("\n");
        wheelgen::finish_output(out, STDOUT_FILENO);
    } catch (const std::exception& failure) {
        return wheelgen::report_failure(start_name, wheelgen::report_text(failure));
    }
    return wheelgen::end_run();
}
