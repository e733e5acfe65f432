#include "generator/run.hpp"

#include <unistd.h>

#include <cstdio>
#include <exception>

#include "generator/code_gen.hpp"
#include "generator/failure_report.hpp"
#include "generator/output.hpp"
#include "generator/progress.hpp"
#include "generator/read_count.hpp"
#include "generator/table.hpp"
#include "wheel/usable_memory.hpp"

namespace wheelgen {

namespace {

// Errors of these last flushes are ignored: the table is out and closed, nothing is left to report.
int end_run()
{
    std::fflush(stdout);
    std::fflush(stderr);
    return 0;
}

} // namespace

int run(std::string_view start_name, std::span<const std::string_view> args, const SystemCalls& calls)
{
    try {
        // The count is read and the whole wheel computed before the first byte is written,
        // so every failure known in advance leaves standard output empty.
        const std::int32_t count = read_count(args);
        Output out(Output::to_fd(STDOUT_FILENO, calls));
        Progress progress(STDERR_FILENO, STDOUT_FILENO, calls);
        const WheelTable table = wheel_table(count, wheel::memory_room(), &progress);
        code_gen(table, out, &progress);
        out.write("\n");
        finish_output(out, STDOUT_FILENO, calls);
    } catch (const std::exception& failure) {
        return report_failure(start_name, report_text(failure), STDERR_FILENO, calls);
    }
    return end_run();
}

} // namespace wheelgen
