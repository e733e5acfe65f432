using System.Text;

namespace Wheelgen.Tasks
{
    // One argument as a process command line carries it. Windows hands a program its command line as
    // one string that the program's C runtime splits by the rules of CommandLineToArgvW; .NET on
    // Unix splits ProcessStartInfo.Arguments by the same rules before it calls execve. Quoting by
    // those rules therefore delivers the argument unchanged on both, and no shell ever reads it.
    static class CommandLine
    {
        public static string Quote(string argument)
        {
            if (argument.Length > 0 && argument.IndexOfAny(new[] { ' ', '\t', '\n', '\v', '"' }) < 0)
                return argument;
            var quoted = new StringBuilder("\"");
            int backslashes = 0;
            foreach (char c in argument)
            {
                if (c == '\\')
                {
                    backslashes++;
                    continue;
                }
                // Backslashes are literal unless a quote follows them: then each one is doubled, and
                // the quote itself escaped by one more.
                quoted.Append('\\', c == '"' ? backslashes * 2 + 1 : backslashes);
                quoted.Append(c);
                backslashes = 0;
            }
            // The closing quote follows: the backslashes before it are doubled too.
            quoted.Append('\\', backslashes * 2);
            return quoted.Append('"').ToString();
        }
    }
}
