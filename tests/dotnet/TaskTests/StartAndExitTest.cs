using Wheelgen.Tasks;
using Xunit;

namespace TaskTests
{
    // What a refused start and an exit status mean on each system: the codes as errno.h and
    // winerror.h give them, the signal numbers as signal(7) on Linux and sys/signal.h on macOS.
    public class StartAndExitTest
    {
        [Theory]
        [InlineData(13, "Posix", "PermissionDenied")]
        [InlineData(13, "Mac", "PermissionDenied")]
        [InlineData(8, "Posix", "ForeignProgram")]
        [InlineData(8, "Mac", "ForeignProgram")]
        // EBADARCH is macOS's; 86 is ESTRPIPE on Linux.
        [InlineData(86, "Mac", "ForeignProgram")]
        [InlineData(86, "Posix", "Other")]
        [InlineData(2, "Posix", "NoSuchFile")]
        [InlineData(193, "Windows", "ForeignProgram")]
        [InlineData(216, "Windows", "ForeignProgram")]
        // On Windows 8 is ERROR_NOT_ENOUGH_MEMORY, 13 ERROR_INVALID_DATA, 2 a file not found.
        [InlineData(8, "Windows", "Other")]
        [InlineData(13, "Windows", "Other")]
        [InlineData(2, "Windows", "Other")]
        [InlineData(1359, "Windows", "Other")]
        // The systems and refusals go by name: a test method's parameters must be public types.
        public void TellsWhatARefusedStartMeans(int code, string system, string refusal) =>
            Assert.Equal(refusal, ToolStart.Refusal(code, System.Enum.Parse<HostSystem>(system)).ToString());

        [Theory]
        [InlineData(137, "Posix", " (128 + 9: SIGKILL, which the kernel's out-of-memory killer sends)")]
        [InlineData(137, "Mac", " (128 + 9: SIGKILL, which ends a program at once: another program's kill -9, macOS when memory runs out, or its refusal of a program in quarantine (README of Wheelgen.Tools))")]
        [InlineData(130, "Posix", " (128 + 2: SIGINT: Ctrl-C)")]
        [InlineData(134, "Posix", " (128 + 6: SIGABRT: it aborted)")]
        // The numbers part from 7 on: 7 is SIGBUS on Linux, SIGEMT on macOS; 10 the reverse.
        [InlineData(135, "Posix", " (128 + 7: SIGBUS: it crashed on a bad memory access)")]
        [InlineData(135, "Mac", " (128 + 7: SIGEMT)")]
        [InlineData(138, "Posix", " (128 + 10: SIGUSR1)")]
        [InlineData(138, "Mac", " (128 + 10: SIGBUS: it crashed on a bad memory access)")]
        [InlineData(159, "Posix", " (128 + 31: SIGSYS)")]
        [InlineData(159, "Mac", " (128 + 31: SIGUSR2)")]
        [InlineData(153, "Posix", " (128 + 25: SIGXFSZ: past its file size limit (ulimit -f))")]
        [InlineData(160, "Posix", "")]
        [InlineData(128, "Posix", "")]
        [InlineData(1, "Posix", "")]
        [InlineData(-1, "Posix", "")]
        [InlineData(137, "Windows", "")]
        public void NamesTheSignalOfAStatus(int status, string system, string text) =>
            Assert.Equal(text, Signals.Explain(status, System.Enum.Parse<HostSystem>(system)));
    }
}
