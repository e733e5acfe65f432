namespace Wheelgen.Tasks
{
    // .NET on a POSIX system reports a process that a signal ended with the exit status 128 plus the
    // signal's number, as a shell does. The numbers are Linux's (every processor the package
    // serves) and macOS's, which differ from 7 on.
    static class Signals
    {
        static readonly string[] Linux =
        {
            "", "SIGHUP", "SIGINT", "SIGQUIT", "SIGILL", "SIGTRAP", "SIGABRT", "SIGBUS", "SIGFPE", "SIGKILL", "SIGUSR1",
            "SIGSEGV", "SIGUSR2", "SIGPIPE", "SIGALRM", "SIGTERM", "SIGSTKFLT", "SIGCHLD", "SIGCONT", "SIGSTOP", "SIGTSTP",
            "SIGTTIN", "SIGTTOU", "SIGURG", "SIGXCPU", "SIGXFSZ", "SIGVTALRM", "SIGPROF", "SIGWINCH", "SIGIO", "SIGPWR", "SIGSYS",
        };

        static readonly string[] Mac =
        {
            "", "SIGHUP", "SIGINT", "SIGQUIT", "SIGILL", "SIGTRAP", "SIGABRT", "SIGEMT", "SIGFPE", "SIGKILL", "SIGBUS",
            "SIGSEGV", "SIGSYS", "SIGPIPE", "SIGALRM", "SIGTERM", "SIGURG", "SIGSTOP", "SIGTSTP", "SIGCONT", "SIGCHLD",
            "SIGTTIN", "SIGTTOU", "SIGIO", "SIGXCPU", "SIGXFSZ", "SIGVTALRM", "SIGPROF", "SIGWINCH", "SIGINFO", "SIGUSR1", "SIGUSR2",
        };

        // " (128 + 9: SIGKILL, ...)" for an exit status that stands for a signal on system, else "".
        public static string Explain(int exitCode, HostSystem system)
        {
            if (system == HostSystem.Windows)
                return "";
            var names = system == HostSystem.Mac ? Mac : Linux;
            int signal = exitCode - 128;
            if (signal < 1 || signal >= names.Length)
                return "";
            string name = names[signal];
            return $" (128 + {signal}: {name}{Why(name, system)})";
        }

        static string Why(string name, HostSystem system)
        {
            switch (name)
            {
                case "SIGKILL":
                    return system == HostSystem.Mac
                        ? ", which ends a program at once: another program's kill -9, macOS when memory runs out, or its refusal of a program in quarantine (README of Wheelgen.Tools)"
                        : ", which the kernel's out-of-memory killer sends";
                case "SIGSEGV":
                case "SIGBUS":
                    return ": it crashed on a bad memory access";
                case "SIGABRT":
                    return ": it aborted";
                case "SIGINT":
                    return ": Ctrl-C";
                case "SIGTERM":
                    return ": a request to end, from another program";
                case "SIGXCPU":
                    return ": past its CPU time limit (ulimit -t)";
                case "SIGXFSZ":
                    return ": past its file size limit (ulimit -f)";
                default:
                    return "";
            }
        }
    }
}
