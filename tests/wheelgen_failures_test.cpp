// Runs the real executable under chosen start names, arguments and standard outputs, and checks
// that every failure ends with one line on standard error, status 1 and nothing on standard output.

#include <gtest/gtest.h>

#include <gmp.h>
#include <gmpxx.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "count_seven.hpp"
#include "count_three.hpp"
#include "generator/failure.hpp"
#include "generator/failure_report.hpp"
#include "generator/gmp_memory.hpp"
#include "generator/table.hpp"
#include "memory_figures.hpp"
#include "run_wheelgen.hpp"
#include "sanitizer.hpp"

// Under AddressSanitizer a failed allocation must return null, as it does without it, so that
// the allocation hook can report it.
extern "C" const char* __asan_default_options() // NOLINT(bugprone-reserved-identifier): the name ASan calls
{
    return "allocator_may_return_null=1";
}

namespace {

// Runs f in a child whose address space is limited to what it uses now plus `room` (where the
// system refuses that limit: the reason, and limit_refused_status).
std::pair<std::string, int> in_limited_child(rlim_t room, const std::function<void(int fd)>& f)
{
    return in_child([&](int fd) {
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        limit_or_leave(fd, RLIMIT_AS, static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + room);
        f(fd);
    });
}

void expect_failure(const Outcome& r, const std::string& line)
{
    EXPECT_EQ(r.err, line);
    EXPECT_EQ(r.status, 1) << "signal " << r.signal;
    EXPECT_EQ(r.out, "");
}

} // namespace

TEST(WheelgenFailures, EachFailureIsOneLineStatusOneAndNoOutput)
{
    const std::string unreadable = "the argument is not a readable number: ";
    const std::string at_least_one = "the count of base primes must be at least 1, not ";
    const struct {
        std::vector<std::string> args;
        std::string text;
    } failures[] = {
        {{}, "the argument list is empty; expected the count of base primes"},
        {{""}, unreadable + R"("")"},
        {{"x", "3"}, unreadable + R"("x")"},
        {{"1e-1"}, unreadable + R"("1e-1")"},
        {{"\x1b[2J\"7\"\n"}, unreadable + R"("\x1b[2J\x227\x22\x0a")"},
        {{"0"}, at_least_one + "0"},
        {{"-7"}, at_least_one + "-7"},
        {{"4294967296"}, at_least_one + "0"},
        {{"2147483648"}, at_least_one + "-2147483648"},
        {{std::string(100'000, '(')}, unreadable + '"' + std::string(40, '(') + "\"..."},
    };
    for (const auto& f : failures) {
        std::vector<std::string> argv = {"wheelgen"};
        argv.insert(argv.end(), f.args.begin(), f.args.end());
        SCOPED_TRACE(f.text.substr(0, 80));
        expect_failure(run_wheelgen(argv), "wheelgen: " + f.text + "\n");
    }
}

// Refused at once on a machine of any size; where the bound stops depends on its memory, and
// which limit binds on the machine or the container the test runs in.
// Counts 15 and 16, whose candidates pass 2^63, meet the memory bound first on a machine whose
// memory is known (their cycles, 8.5e16 and 4.4e18 gaps, take that many bytes).
TEST(WheelgenFailures, ACountTooLargeForMemoryIsRefused)
{
    const std::pair<const char*, std::string> cases[] = {
        {"2147483647", "wheelgen: the count of base primes 2147483647 is too large: its gap cycle has more than "},
        {"15", "wheelgen: the count of base primes 15 is too large: its gap cycle has 85287729364992000 gaps, "},
        {"16", "wheelgen: the count of base primes 16 is too large: its gap cycle has 4434961926979584000 gaps, "},
    };
    for (const auto& [count, begin] : cases) {
        const Outcome r = run_wheelgen({"wheelgen", count});
        EXPECT_EQ(r.status, 1) << count;
        EXPECT_EQ(r.out, "") << count;
        ASSERT_GT(r.err.size(), begin.size()) << count;
        EXPECT_EQ(r.err.substr(0, begin.size()), begin);
        EXPECT_TRUE(
            r.err.ends_with(" gaps, which need more memory than this machine has\n") ||
            r.err.ends_with(" gaps, which need more memory than the memory limit of its control group leaves\n") ||
            r.err.ends_with(" gaps, which need more memory than the address-space limit leaves\n") ||
            r.err.ends_with(" gaps, which need more memory than the data limit leaves\n"))
            << r.err;
    }
}

TEST(WheelgenFailures, TheProgramNameIsTheLastPartOfTheStartName)
{
    const std::string text = ": the argument is not a readable number: \"x\"\n";
    expect_failure(run_wheelgen({"C:\\tools\\gen.exe", "x"}), "gen.exe" + text);
    expect_failure(run_wheelgen({"/usr/local/bin/wheelgen", "x"}), "wheelgen" + text);

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("wheelgen-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path link = dir / "my-gen";
    std::filesystem::remove(link);
    std::filesystem::create_symlink(Start::wheelgen_path(), link);
    Start start{{link.string(), "x"}};
    start.path = link.string();
    expect_failure(run_wheelgen(start), "my-gen" + text);
    std::filesystem::remove_all(dir);
}

TEST(WheelgenFailures, ProgramNameTable)
{
    // The same on every system: an extension that was part of the start name stays, in the case
    // it was given (wheelgen.exe is built from the same function).
    const struct {
        std::string_view start_name;
        std::string_view name;
    } names[] = {
        {"wheelgen", "wheelgen"},
        {"/usr/bin/wheelgen", "wheelgen"},
        {"./gen", "gen"},
        {"C:\\tools\\gen.exe", "gen.exe"},
        {"C:\\tools\\WHEELGEN.EXE", "WHEELGEN.EXE"},
        {"WheelGen.EXE", "WheelGen.EXE"},
        {"wheelgen.Exe", "wheelgen.Exe"},
        {"gen.exe.txt", "gen.exe.txt"},
        {"gen.ex", "gen.ex"},
        {".exe", ".exe"},
        {"a/b\\c", "c"},
        {"a\\b/c", "c"},
        {"/wheelgen", "/wheelgen"},
        {"\\gen", "\\gen"},
        {"//gen", "gen"},
        {"dir/", ""},
    };
    for (const auto& n : names) {
        EXPECT_EQ(wheelgen::program_name(n.start_name), n.name) << n.start_name;
    }
}

TEST(WheelgenFailures, AFullDiskEndsWithItsReason)
{
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "this system has no /dev/full (macOS, the BSDs), the device that is always full";
    }
    Start start{{"wheelgen", "3"}};
    start.stdout_file = "/dev/full";
    const Outcome r = run_wheelgen(start);
    EXPECT_EQ(r.err, "wheelgen: cannot write the output: No space left on device\n");
    EXPECT_EQ(r.status, 1);
}

TEST(WheelgenFailures, AReaderThatClosesThePipeEarly)
{
    Start start{{"wheelgen", "7"}}; // 198,745 bytes, more than a pipe holds
    start.read_limit = 4096;
    const Outcome r = run_wheelgen(start);
    EXPECT_EQ(r.out.size(), 4096U);
    EXPECT_EQ(r.err, "wheelgen: cannot write the output: Broken pipe\n");
    EXPECT_EQ(r.status, 1) << "signal " << r.signal;
}

TEST(WheelgenFailures, AFileSizeLimitEndsWithItsReason)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("wheelgen-fsize-" + std::to_string(::getpid()) + ".cs");
    std::ofstream{file}.close();
    Start start{{"wheelgen", "7"}}; // 198,745 bytes
    start.stdout_file = file.string();
    start.limits = {{RLIMIT_FSIZE, rlim_t{100} << 10}}; // ulimit -f 100
    const Outcome r = run_wheelgen(start);
    if (r.refused_limit) {
        std::filesystem::remove(file);
        GTEST_SKIP() << *r.refused_limit;
    }
    EXPECT_EQ(r.err, "wheelgen: cannot write the output: File too large\n");
    EXPECT_EQ(r.status, 1) << "signal " << r.signal;
    std::filesystem::remove(file);
}

// A parent may set O_NONBLOCK on the pipe it hands over; the reader here pauses once the pipe
// holds its first 64 KiB, so the program finds it full and has to wait for room.
TEST(WheelgenFailures, ANonBlockingStandardOutputIsWaitedFor)
{
    Start start{{"wheelgen", "7"}};
    start.nonblocking_stdout = true;
    start.read_delay = std::chrono::milliseconds(100);
    const Outcome r = run_wheelgen(start);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0) << "signal " << r.signal;
    EXPECT_EQ(r.out.size(), count_seven_output_length);
}

// Control bytes of the start name would break the one-line report or reach a terminal raw (the
// report's own test has the table of bytes).
TEST(WheelgenFailures, ControlBytesInTheProgramNameAreEscaped)
{
    expect_failure(run_wheelgen({"/usr/bin/wheel\ngen", "x"}),
                   "wheel\\x0agen: the argument is not a readable number: \"x\"\n");
}

// A limit below what the count needs is seen before the search starts, whatever the machine:
// the run is refused at once, naming the limit, not ended by the allocator or the OOM killer.
TEST(WheelgenFailures, AMemoryLimitRefusesACountAtOnce)
{
    if (under_emulator()) {
        GTEST_SKIP() << limits_ignored_by_emulator;
    }
    if (under_sanitizer) {
        GTEST_SKIP() << "the sanitizer's start needs more address space than the limits leave";
    }
    const std::string nine = "wheelgen: the count of base primes 9 is too large: its gap cycle has 36495360 gaps, "
                             "which need more memory than ";
    const std::string ten = "wheelgen: the count of base primes 10 is too large: its gap cycle has 1021870080 gaps, "
                            "which need more memory than ";
    const struct {
        int resource;
        rlim_t bytes;
        std::string count;
        std::string line;
    } cases[] = {
        // Count 9 holds one turn of 36.5 MB, count 10 one of 1.02 GB.
        {RLIMIT_AS, rlim_t{40} << 20, "9", nine + "the address-space limit leaves\n"},
        {RLIMIT_DATA, rlim_t{36} << 20, "9", nine + "the data limit leaves\n"},
        {RLIMIT_AS, rlim_t{1000000} << 10, "10", ten + "the address-space limit leaves\n"}, // ulimit -v 1000000
    };
    for (const auto& c : cases) {
        if (c.resource == RLIMIT_AS && !bound_knows_mapped_bytes) {
            continue;
        }
        SCOPED_TRACE(c.count + " under " + std::to_string(c.bytes));
        Start start{{"wheelgen", c.count}};
        start.limits = {{c.resource, c.bytes}};
        const Outcome r = run_wheelgen(start);
        if (r.refused_limit) {
            GTEST_SKIP() << *r.refused_limit;
        }
        expect_failure(r, c.line);
    }
    if (!bound_knows_mapped_bytes) {
        GTEST_SKIP() << "the data-limit cases held; the address-space cases " << mapped_bytes_unknown;
    }
}

namespace {

// A run of `count` under a limit on `resource` either succeeds or is refused at once with the
// line that names the limit; anything else is the bound letting through a count that the limit
// then stops. The table goes to /dev/null: whether it is right is for the other tests.
enum class Under { refused, succeeded };

struct LimitedRuns {
    std::string count;
    int resource;

    [[nodiscard]] Under under(rlim_t bytes) const
    {
        Start start{{"wheelgen", count}};
        start.limits = {{resource, bytes}};
        start.stdout_file = "/dev/null";
        const Outcome r = run_wheelgen(start);
        if (r.refused_limit) {
            ADD_FAILURE() << *r.refused_limit << ", although it took a smaller one";
            return Under::refused;
        }
        if (r.status == 0 && r.err.empty()) {
            return Under::succeeded;
        }
        const std::string words = resource == RLIMIT_AS ? "the address-space limit leaves" : "the data limit leaves";
        EXPECT_EQ(r.status, 1) << "count " << count << " under " << bytes << " bytes: " << r.err;
        EXPECT_TRUE(r.out.empty() &&
                    r.err.starts_with("wheelgen: the count of base primes " + count + " is too large") &&
                    r.err.ends_with(words + "\n"))
            << "count " << count << " under " << bytes << " bytes: " << r.err;
        return Under::refused;
    }
};

} // namespace

// The bound counts what the kernel counts: the address space mapped against RLIMIT_AS, the
// writable private memory against RLIMIT_DATA. At every limit a count is refused or succeeds,
// and above the limit it first succeeds at, it always does.
TEST(WheelgenFailures, EveryMemoryLimitRefusesAtOnceOrSuffices)
{
    if (under_emulator()) {
        GTEST_SKIP() << limits_ignored_by_emulator;
    }
    if (under_sanitizer) {
        GTEST_SKIP() << "the sanitizer's start needs more address space than the limits leave";
    }
    constexpr rlim_t kib = 1024;
    constexpr rlim_t mib = 1024 * kib;
    // The least limits the runs below set.
    for (const auto& [resource, least] : {std::pair{RLIMIT_AS, mib}, std::pair{RLIMIT_DATA, 512 * kib}}) {
        if (const std::optional<std::string> refused = refused_limit(resource, least)) {
            GTEST_SKIP() << *refused;
        }
    }
    // Small counts run under an address-space limit of 8 MiB.
    for (const char* count : {"1", "3", "7"}) {
        const LimitedRuns runs{count, RLIMIT_AS};
        for (rlim_t bytes = 8192 * kib; bytes <= 9216 * kib; bytes += 256 * kib) {
            EXPECT_EQ(runs.under(bytes), Under::succeeded) << count << " under " << bytes;
        }
    }
    // About the limit where a count starts to succeed, found by bisection, every limit in steps of
    // 64 KiB: refused below, succeeding above, where a bound short of the need would fail.
    const struct {
        const char* count;
        int resource;
        rlim_t low;  // refused
        rlim_t high; // succeeds
    } cases[] = {
        {"8", RLIMIT_AS, mib, 32 * mib},
        {"8", RLIMIT_DATA, 512 * kib, 32 * mib},
        {"9", RLIMIT_AS, 16 * mib, 80 * mib},
        {"9", RLIMIT_DATA, 16 * mib, 80 * mib},
    };
    for (const auto& c : cases) {
        if (c.resource == RLIMIT_AS && !bound_knows_mapped_bytes) {
            continue;
        }
        SCOPED_TRACE(std::string("count ") + c.count +
                     (c.resource == RLIMIT_AS ? " under RLIMIT_AS" : " under RLIMIT_DATA"));
        const LimitedRuns runs{c.count, c.resource};
        rlim_t low = c.low;
        rlim_t high = c.high;
        ASSERT_EQ(runs.under(high), Under::succeeded);
        while (high - low > 64 * kib) {
            const rlim_t middle = (low + high) / 2;
            (runs.under(middle) == Under::succeeded ? high : low) = middle;
        }
        for (rlim_t bytes = high - 512 * kib; bytes < high + 512 * kib; bytes += 64 * kib) {
            // Without Linux's figures the bound is no exact one: each run is still refused at once
            // or succeeds (runs.under checks), but a limit a little above one that sufficed may be
            // refused.
            const Under under = runs.under(bytes);
            if (bound_knows_mapped_bytes) {
                EXPECT_EQ(under, bytes < high ? Under::refused : Under::succeeded) << bytes;
            }
        }
    }
    if (!bound_knows_mapped_bytes) {
        GTEST_SKIP() << "the data-limit runs were each refused at once or succeeded; the address-space "
                        "cases and the exact edge "
                     << mapped_bytes_unknown;
    }
}

// Under an address-space limit too small for the program, every run that reaches main ends in
// one line and status 1: the std::bad_alloc of the first allocation that fails is thrown and
// reported even where the C++ runtime could not set aside its emergency store for exceptions.
// A limit that stops the dynamic loader (status 127, its own message) or crashes it, as Debian's
// loader crashes in its TLS set-up with zig's binaries below 3.9 MB, ends the run before main:
// the test builds' wheelgen marks main's start (generator/start_marker.hpp), and a run without
// the mark is the loader's, not the program's.
TEST(WheelgenFailures, TheTiniestLimitsEndInOneLine)
{
    if (under_emulator()) {
        GTEST_SKIP() << limits_ignored_by_emulator;
    }
    if (under_sanitizer) {
        GTEST_SKIP() << "the sanitizer's start needs more address space than the limits leave";
    }
    constexpr rlim_t least = rlim_t{3} << 20;
    if (const std::optional<std::string> refused = refused_limit(RLIMIT_AS, least)) {
        GTEST_SKIP() << *refused;
    }
    std::size_t reported = 0;
    std::size_t before_main = 0;
    for (rlim_t bytes = least; bytes <= rlim_t{6} << 20; bytes += rlim_t{16} << 10) {
        Start start{{"wheelgen", "3"}};
        start.limits = {{RLIMIT_AS, bytes}};
        start.stdout_file = "/dev/null";
        const Outcome r = run_wheelgen(start);
        if (!r.reached_main) {
            ++before_main;
            continue;
        }
        if (r.status == 0 && r.err.empty()) {
            continue;
        }
        ++reported;
        EXPECT_EQ(r.status, 1) << bytes << " bytes, signal " << r.signal << ": " << r.err;
        EXPECT_TRUE(r.err == "wheelgen: out of memory\n" ||
                    (r.err.starts_with("wheelgen: the count of base primes 3 is too large") &&
                     r.err.find('\n') == r.err.size() - 1))
            << bytes << " bytes: " << r.err;
    }
    EXPECT_GT(reported, 0U) << before_main << " runs died before main";
}

// Memory that runs out although the bound allowed the count (here it is told there is no bound)
// comes out of the search as std::bad_alloc, which the report calls "out of memory".
TEST(WheelgenFailures, RunningOutOfMemory)
{
    if (under_emulator()) {
        GTEST_SKIP() << limits_ignored_by_emulator;
    }
    if (under_sanitizer) {
        GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit leaves";
    }
    const auto [text, status] = in_limited_child(rlim_t{128} << 20, [](int fd) {
        try {
            (void)wheelgen::wheel_table(10, {UINT64_MAX, wheel::MemoryRoom::Limit::machine}); // about 1.1 GB
        } catch (const std::exception& failure) {
            const std::string_view reported = wheelgen::report_text(failure);
            (void)::write(fd, reported.data(), reported.size());
        }
    });
    if (status == limit_refused_status) {
        GTEST_SKIP() << text;
    }
    EXPECT_EQ(text, "out of memory");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(wheelgen::report_text(wheelgen::Failure("a failure's own text")), "a failure's own text");
}

// GMP itself aborts on a failed allocation; the installed hook reports it instead.
TEST(WheelgenFailures, AFailedGmpAllocationIsReported)
{
    if (under_emulator()) {
        GTEST_SKIP() << limits_ignored_by_emulator;
    }
    if (under_thread_sanitizer) {
        GTEST_SKIP() << "the thread sanitizer's allocator ends the process before the hook sees the failure";
    }
    const auto [err, status] = in_limited_child(rlim_t{512} << 20, [](int fd) {
        ::dup2(fd, STDERR_FILENO);
        wheelgen::report_gmp_allocation_failures("/opt/bin/probe");
        mpz_t huge;
        mpz_init2(huge, mp_bitcnt_t{1} << 36); // 8 GiB
        mpz_clear(huge);
    });
    if (status == limit_refused_status) {
        GTEST_SKIP() << err;
    }
    EXPECT_EQ(err, "probe: out of memory\n");
    EXPECT_EQ(status, 1);
}

TEST(WheelgenFailures, LongArgumentsOnTheCommandLine)
{
    const std::string nested = std::string(50'000, '(') + "3" + std::string(50'000, ')');
    Outcome r = run_wheelgen({"wheelgen", nested});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(count_three_text) + "\n");

    // 100,000 random digits, adjusted by GMP to leave 3 modulo 2^32.
    std::mt19937 rng(7);
    std::string digits(100'000, '0');
    for (char& c : digits) {
        c = static_cast<char>('0' + rng() % 10);
    }
    digits.front() = '9';
    mpz_class n(digits);
    n -= n % (mpz_class(1) << 32);
    n += 3;
    r = run_wheelgen({"wheelgen", n.get_str()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(count_three_text) + "\n");
}
