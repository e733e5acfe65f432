// wheelgen.exe started by CreateProcessW with words that only UTF-16 holds, a lone surrogate
// among them, which no Unix word can carry through wine: each is no readable number, and the
// failure line shows the escapes of its UTF-8 (for the surrogate WTF-8) bytes, as Linux shows
// those of the same words.

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

struct Outcome {
    std::string err;
    DWORD status = 0;
};

// Runs wheelgen.exe, started as "wheelgen.exe", with `argument` in double quotes; standard
// output to NUL, standard error to a file (wine's services, started by a first child, would
// hold a pipe open for seconds after it ends).
Outcome run_with(const std::wstring& argument)
{
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const std::filesystem::path err_file = "wide_arguments.err";
    const HANDLE err = CreateFileW(err_file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    const HANDLE nul = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                   OPEN_EXISTING, 0, nullptr);
    if (err == INVALID_HANDLE_VALUE || nul == INVALID_HANDLE_VALUE) {
        ADD_FAILURE() << "cannot open the standard streams' files";
        return {};
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul;
    startup.hStdOutput = nul;
    startup.hStdError = err;
    const std::string_view path = WHEELGEN_PATH;
    const std::wstring program(path.begin(), path.end()); // the build's path is ASCII
    std::wstring command_line = L"wheelgen.exe \"" + argument + L"\"";
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    CloseHandle(err);
    CloseHandle(nul);
    if (started == 0) {
        ADD_FAILURE() << "CreateProcessW failed: error " << GetLastError();
        return {};
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    Outcome outcome;
    GetExitCodeProcess(process.hProcess, &outcome.status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::ifstream text(err_file, std::ios::binary);
    outcome.err.assign(std::istreambuf_iterator<char>(text), std::istreambuf_iterator<char>());
    return outcome;
}

} // namespace

TEST(WideArguments, WordsBeyondAsciiAndLoneSurrogatesAreNoReadableNumber)
{
    const struct {
        std::wstring argument;
        std::string_view quoted; // the escapes of the UTF-8 bytes, by RFC 3629's table
    } cases[] = {
        {L"\uff17", R"("\xef\xbc\x97")"},                                                       // fullwidth 7
        {L"\u2077", R"("\xe2\x81\xb7")"},                                                       // superscript 7
        {L"\u2087", R"("\xe2\x82\x87")"},                                                       // subscript 7
        {L"\uff08\uff17\uff09", R"("\xef\xbc\x88\xef\xbc\x97\xef\xbc\x89")"},                   // fullwidth (7)
        {L"\uff10\uff58\uff11\uff10", R"("\xef\xbc\x90\xef\xbd\x98\xef\xbc\x91\xef\xbc\x90")"}, // 0x10
        {L"\uff0d\uff17", R"("\xef\xbc\x8d\xef\xbc\x97")"},                                     // fullwidth -7
        {std::wstring(1, wchar_t{0xd800}), R"("\xed\xa0\x80")"},         // a high surrogate alone
        {std::wstring(1, wchar_t{0xdfff}) + L"7", R"("\xed\xbf\xbf7")"}, // a low one alone
    };
    for (const auto& c : cases) {
        const Outcome r = run_with(c.argument);
        EXPECT_EQ(r.err, "wheelgen.exe: the argument is not a readable number: " + std::string(c.quoted) + "\n");
        EXPECT_EQ(r.status, 1U) << c.quoted;
    }
}
