// Runs the real executable under chosen start names, arguments and standard outputs, and checks
// that every failure ends with one line on standard error, status 1 and nothing on standard output.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <gmp.h>
#include <gmpxx.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "generator/failure_report.hpp"
#include "generator/gmp_memory.hpp"

// Under AddressSanitizer a failed allocation must return null, as it does without it, so that
// the allocation hook can report it.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool under_address_sanitizer = true;
#else
constexpr bool under_address_sanitizer = false;
#endif

struct Outcome {
    std::string out;
    std::string err;
    int status = -1; // the exit status, or -1 when a signal ended the process
    int signal = 0;
};

struct Start {
    std::vector<std::string> argv; // the start name first
    std::string path = WHEELGEN_PATH;
    std::optional<std::string> stdout_file{};   // instead of a pipe
    std::size_t read_limit = std::string::npos; // bytes read before the pipe is closed
    std::optional<rlim_t> address_space{};      // a limit on the child's memory
};

std::string read_all(int fd, std::size_t limit = std::string::npos)
{
    std::string text;
    char buffer[65536];
    while (text.size() < limit) {
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, limit - text.size()));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

// fork and exec rather than a shell, so that argv[0] is exactly what the test says. SIGPIPE is
// reset to its default in the child, so the program has to ignore it by itself.
Outcome run(const Start& start)
{
    int out_pipe[2];
    int err_pipe[2];
    if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    std::vector<char*> argv;
    for (const std::string& word : start.argv) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGPIPE, SIG_DFL);
        if (start.address_space) {
            const rlimit limit{*start.address_space, *start.address_space};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        const int out = start.stdout_file ? ::open(start.stdout_file->c_str(), O_WRONLY) : out_pipe[1];
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err_pipe[1], STDERR_FILENO);
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        ::execv(start.path.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    Outcome result;
    result.out = read_all(out_pipe[0], start.read_limit);
    ::close(out_pipe[0]);
    result.err = read_all(err_pipe[0]);
    ::close(err_pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

Outcome run(std::vector<std::string> argv)
{
    return run(Start{std::move(argv)});
}

const std::string count_three = "namespace Velmora\n{\n\tpartial class VelmoraTable\n\t{\n"
                                "\t\tprotected static readonly int[] period = {4,2,4,2,4,6,2,6};\n"
                                "\t\tprotected static readonly int[] base_primes = {2,3,5};\n"
                                "\t\tprotected const long period_sum = 30;\n"
                                "\t\tprotected const long first_number = 7;\n\t}\n}\n\n";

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
        expect_failure(run(argv), "wheelgen: " + f.text + "\n");
    }
}

// Refused at once on a machine of any size; where the bound stops depends on its memory.
TEST(WheelgenFailures, ACountTooLargeForMemoryIsRefused)
{
    const Outcome r = run({"wheelgen", "2147483647"});
    const std::string begin =
        "wheelgen: the count of base primes 2147483647 is too large: its gap cycle has more than ";
    const std::string end = " gaps, which need more memory than this machine has\n";
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    ASSERT_GT(r.err.size(), begin.size() + end.size());
    EXPECT_EQ(r.err.substr(0, begin.size()), begin);
    EXPECT_EQ(r.err.substr(r.err.size() - end.size()), end);
}

TEST(WheelgenFailures, TheProgramNameIsTheLastPartOfTheStartName)
{
    const std::string text = ": the argument is not a readable number: \"x\"\n";
    expect_failure(run({"C:\\tools\\gen.exe", "x"}), "gen.exe" + text);
    expect_failure(run({"/usr/local/bin/wheelgen", "x"}), "wheelgen" + text);

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("wheelgen-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path link = dir / "my-gen";
    std::filesystem::remove(link);
    std::filesystem::create_symlink(WHEELGEN_PATH, link);
    Start start{{link.string(), "x"}};
    start.path = link.string();
    expect_failure(run(start), "my-gen" + text);
    std::filesystem::remove_all(dir);
}

TEST(WheelgenFailures, ProgramNameTable)
{
    const struct {
        std::string_view start_name;
        std::string_view name;
    } names[] = {
        {"wheelgen", "wheelgen"},
        {"/usr/bin/wheelgen", "wheelgen"},
        {"./gen", "gen"},
        {"C:\\tools\\gen.exe", "gen.exe"},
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
    Start start{{"wheelgen", "3"}};
    start.stdout_file = "/dev/full";
    const Outcome r = run(start);
    EXPECT_EQ(r.err, "wheelgen: cannot write the output: No space left on device\n");
    EXPECT_EQ(r.status, 1);
}

TEST(WheelgenFailures, AReaderThatClosesThePipeEarly)
{
    Start start{{"wheelgen", "7"}}; // 198,745 bytes, more than a pipe holds
    start.read_limit = 4096;
    const Outcome r = run(start);
    EXPECT_EQ(r.out.size(), 4096U);
    EXPECT_EQ(r.err, "wheelgen: cannot write the output: Broken pipe\n");
    EXPECT_EQ(r.status, 1) << "signal " << r.signal;
}

TEST(WheelgenFailures, RunningOutOfMemory)
{
    if (under_address_sanitizer) {
        GTEST_SKIP() << "the sanitizer's start needs more address space than the limit leaves";
    }
    Start start{{"wheelgen", "10"}}; // about 5 GB
    start.address_space = rlim_t{128} << 20;
    expect_failure(run(start), "wheelgen: out of memory\n");
}

// GMP itself aborts on a failed allocation; the installed hook reports it instead.
TEST(WheelgenFailures, AFailedGmpAllocationIsReported)
{
    int err_pipe[2];
    ASSERT_EQ(::pipe(err_pipe), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(err_pipe[1], STDERR_FILENO);
        ::close(err_pipe[0]);
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t room =
            static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t{512} << 20);
        const rlimit limit{room, room};
        ::setrlimit(RLIMIT_AS, &limit);
        wheelgen::report_gmp_allocation_failures("/opt/bin/probe");
        mpz_t huge;
        mpz_init2(huge, mp_bitcnt_t{1} << 36); // 8 GiB
        mpz_clear(huge);
        ::_exit(0);
    }
    ::close(err_pipe[1]);
    const std::string err = read_all(err_pipe[0]);
    ::close(err_pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(err, "probe: out of memory\n");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST(WheelgenFailures, LongArgumentsOnTheCommandLine)
{
    const std::string nested = std::string(50'000, '(') + "3" + std::string(50'000, ')');
    Outcome r = run({"wheelgen", nested});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, count_three);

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
    r = run({"wheelgen", n.get_str()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, count_three);
}
