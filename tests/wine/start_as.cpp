// start_as PROGRAM NAME [ARG...]: starts PROGRAM with NAME as the first word of its command line
// (what its argv[0] reads), as a shell or a build does when it names a program without its
// folder or its extension; waits for it and exits with its status. The words are passed as
// they are, each but the name in double quotes: the tests give none with quotes of their own.

#include <windows.h>

#include <string>

int main(int argc, char** argv)
{
    if (argc < 3) {
        return 2;
    }
    std::string command_line = argv[2];
    for (int i = 3; i < argc; ++i) {
        command_line += " \"";
        command_line += argv[i];
        command_line += '"';
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (CreateProcessA(argv[1], command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process) ==
        0) {
        return 3;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 4;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}
