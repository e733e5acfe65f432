using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Linq;
using System.Text.RegularExpressions;

namespace WheelLibraryTests
{
    /// <summary>One table as wheelgen wrote it: its period, base primes, period sum and first number.</summary>
    public sealed record Table(int Count, int[] Period, int[] BasePrimes, long PeriodSum, long FirstNumber);

    /// <summary>
    /// The tables of counts 1 to 8 that this build's wheelgen wrote into the folder named by the
    /// environment variable WHEELGEN_TABLES (as count1.cs … count8.cs), read once.
    /// </summary>
    public static class Tables
    {
        public const int LargestCount = 8;

        private static readonly Lazy<Table[]> All = new Lazy<Table[]>(ReadAll);

        public static Table Of(int count) => All.Value[count - 1];

        /// <summary>The counts 1 to 8, as xunit member data.</summary>
        public static IEnumerable<object[]> Counts => Enumerable.Range(1, LargestCount).Select(c => new object[] { c });

        private static Table[] ReadAll()
        {
            string? folder = Environment.GetEnvironmentVariable("WHEELGEN_TABLES");
            if (string.IsNullOrEmpty(folder))
            {
                throw new InvalidOperationException("WHEELGEN_TABLES names no folder: run these tests through CTest (dotnet_wheel_library)");
            }
            return Enumerable.Range(1, LargestCount).Select(c => Read(c, Path.Combine(folder, $"count{c}.cs"))).ToArray();
        }

        private static Table Read(int count, string path)
        {
            string text = File.ReadAllText(path);
            return new Table(count, Ints(text, "period"), Ints(text, "base_primes"), Long(text, "period_sum"), Long(text, "first_number"));
        }

        private static int[] Ints(string text, string name)
        {
            Match m = Regex.Match(text, $@"int\[\] {name} = \{{([0-9,]*)\}};");
            if (!m.Success)
            {
                throw new InvalidDataException($"no table {name} in the generated text");
            }
            return m.Groups[1].Value.Split(',').Select(s => int.Parse(s, CultureInfo.InvariantCulture)).ToArray();
        }

        private static long Long(string text, string name)
        {
            Match m = Regex.Match(text, $@"const long {name} = ([0-9]+);");
            if (!m.Success)
            {
                throw new InvalidDataException($"no constant {name} in the generated text");
            }
            return long.Parse(m.Groups[1].Value, CultureInfo.InvariantCulture);
        }
    }
}
