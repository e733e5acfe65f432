#include "generator/run.hpp"

#include <unistd.h>

#include <exception>

#include "generator/code_gen.hpp"
#include "generator/failure_report.hpp"
#include "generator/output.hpp"
#include "generator/progress.hpp"
#include "generator/read_count.hpp"

namespace wheelgen {

int run(std::string_view start_name, std::span<const std::string_view> args, const Posix& posix)
{
    try {
        // The count is read and the whole wheel computed before the first byte is written,
        // so every failure known in advance leaves standard output empty.
        Output out(Output::to_fd(STDOUT_FILENO, posix));
        Progress progress(STDERR_FILENO);
        code_gen(read_count(args), out, &progress);
        out.write("\n");
        finish_output(out, STDOUT_FILENO, posix);
    } catch (const std::exception& failure) {
        return report_failure(start_name, report_text(failure), STDERR_FILENO, posix);
    }
    return end_run();
}

} // namespace wheelgen
