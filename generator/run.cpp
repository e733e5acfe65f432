#include "generator/run.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "generator/code_gen.hpp"
#include "generator/failure.hpp"
#include "generator/failure_report.hpp"
#include "generator/output.hpp"
#include "generator/progress.hpp"
#include "generator/read_count.hpp"
#include "generator/table.hpp"
#include "wheel/detail/limit_words.hpp"

namespace wheelgen {

namespace {

// What the run takes after the search: the output buffer, taken at the first write, and the
// rendering tables.
constexpr std::uint64_t after_search = Output::default_capacity + rendering_tables_bytes;

// The words that end a refusal for a text held in memory, after its size: `need` is "need" or
// "needs", as the sentence's subject takes it.
std::string in_memory(const char* need, const wheel::MemoryRoom& room)
{
    return std::string(" bytes, written to a file held in memory (tmpfs or ramfs), ") + need + " more memory than " +
           wheel::detail::limit_words(room);
}

// The room of the search: the run's room less what it takes after the search, and, where
// standard output is a file held in memory, less a bound on the text as well. Refuses at once a
// search that does not fit beside that bound.
wheel::MemoryRoom search_room(std::int32_t count, bool text_in_memory, const SystemCalls& calls)
{
    wheel::MemoryRoom room = calls.memory_room_beside(0);
    // Past the bound's reach (count 17 on) the search alone needs more than any machine has.
    if (const std::optional<TextBound> bound = text_in_memory ? text_bytes_at_most(count) : std::nullopt) {
        const std::uint64_t text = bound->bytes + 1; // and the last line feed
        room = calls.memory_room_beside(text);
        if (wheel::prime_wheel_memory(bound->cycle_length) + wheel::int_from(after_search) >
            wheel::int_from(room.bytes)) {
            throw Failure("the count of base primes " + std::to_string(count) + " is too large: its gap cycle has " +
                          bound->cycle_length.get_str() + " gaps, which with its table of up to " +
                          std::to_string(text) + in_memory("need", room));
        }
    }
    return {room.bytes - std::min(room.bytes, after_search), room.binding};
}

// Once the cycle is known and before the first byte: the room now, with the search's memory
// taken, must hold the exact text in memory beside the buffer and the tables.
void require_room_for_text(std::int32_t count, const WheelTable& table, const SystemCalls& calls)
{
    const std::uint64_t text = text_bytes(table) + 1;
    if (const wheel::MemoryRoom room = calls.memory_room_beside(text); room.bytes < after_search) {
        throw Failure("the count of base primes " + std::to_string(count) + " is too large: its table of " +
                      std::to_string(text) + in_memory("needs", room));
    }
}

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
        const bool text_in_memory = calls.held_in_memory(STDOUT_FILENO);
        const WheelTable table = wheel_table(count, search_room(count, text_in_memory, calls), &progress);
        if (text_in_memory) {
            require_room_for_text(count, table, calls);
        }
        code_gen(table, out, &progress);
        out.write("\n");
        finish_output(out, STDOUT_FILENO, calls);
    } catch (const std::exception& failure) {
        return report_failure(start_name, report_text(failure), STDERR_FILENO, calls);
    }
    return end_run();
}

} // namespace wheelgen
