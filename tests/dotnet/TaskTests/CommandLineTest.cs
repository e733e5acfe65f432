using System.Collections.Generic;
using System.Text;
using Wheelgen.Tasks;
using Xunit;

namespace TaskTests
{
    // Quoting by the rules Windows programs (and .NET on Unix) split a command line by.
    public class CommandLineTest
    {
        // Worked out by hand from the rules: 2n backslashes before a quote give n and the quote
        // delimits; 2n + 1 give n and a literal quote; backslashes before anything else are literal.
        [Theory]
        [InlineData("7", "7")]
        [InlineData(@"trailing\", @"trailing\")]
        [InlineData("two  blanks", "\"two  blanks\"")]
        [InlineData(@"blank and\", "\"blank and\\\\\"")]
        [InlineData(@"blank \\", "\"blank \\\\\\\\\"")]
        [InlineData("a\"b", "\"a\\\"b\"")]
        [InlineData("a\\\"b", "\"a\\\\\\\"b\"")]
        [InlineData(@"x\y z", "\"x\\y z\"")]
        [InlineData("", "\"\"")]
        public void QuotesByTheRules(string argument, string expected) =>
            Assert.Equal(expected, CommandLine.Quote(argument));

        // A second method: each quoted argument, split again by a plain reading of the rules, is
        // the argument itself.
        [Theory]
        [InlineData(@"blank and\")]
        [InlineData(@"\\ \\")]
        [InlineData("\t\\\"\\")]
        [InlineData("\"\"")]
        [InlineData("end \\\\\\")]
        public void SplitsBackToTheArgument(string argument) =>
            Assert.Equal(new[] { argument }, Split(CommandLine.Quote(argument)));

        static List<string> Split(string line)
        {
            var arguments = new List<string>();
            var current = new StringBuilder();
            bool quoted = false, any = false;
            for (int i = 0; i < line.Length; i++)
            {
                char c = line[i];
                if (c == '\\')
                {
                    int n = 0;
                    while (i < line.Length && line[i] == '\\')
                    {
                        n++;
                        i++;
                    }
                    if (i < line.Length && line[i] == '"')
                    {
                        current.Append('\\', n / 2);
                        if (n % 2 == 1)
                            current.Append('"');
                        else
                            quoted = !quoted;
                    }
                    else
                    {
                        current.Append('\\', n);
                        i--;
                    }
                    any = true;
                }
                else if (c == '"')
                {
                    quoted = !quoted;
                    any = true;
                }
                else if ((c == ' ' || c == '\t') && !quoted)
                {
                    if (any)
                        arguments.Add(current.ToString());
                    current.Clear();
                    any = false;
                }
                else
                {
                    current.Append(c);
                    any = true;
                }
            }
            if (any)
                arguments.Add(current.ToString());
            return arguments;
        }
    }
}
