// sieve-bench SIEVE TABLE N: counts the primes up to N once and prints "pi(N) = COUNT in SECONDS s",
// the seconds those of the count alone (the table read and the wheel made before the clock
// starts). SIEVE is "wheel" (Wheel.CountPrimes) or "example" (the example program's former sieve);
// TABLE is a C# table as wheelgen writes it, or as Wheelgen.Tools generates it into obj/.
using System;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Linq;
using System.Text.RegularExpressions;
using Wheelgen;

if (args.Length != 3 || (args[0] != "wheel" && args[0] != "example") || !long.TryParse(args[2], out long limit))
{
    Console.Error.WriteLine("usage: sieve-bench wheel|example TABLE N");
    return 2;
}
string text = File.ReadAllText(args[1]);
int[] period = Ints(text, "period");
long firstNumber = long.Parse(Regex.Match(text, @"const long first_number = ([0-9]+);").Groups[1].Value, CultureInfo.InvariantCulture);
var wheel = new Wheel(period, firstNumber);
Velmora.VelmoraTable.Use(wheel);

var clock = Stopwatch.StartNew();
long count = args[0] == "wheel" ? wheel.CountPrimes(limit) : WheelSieve.CountPrimes(limit);
double seconds = clock.Elapsed.TotalSeconds;
Console.WriteLine(string.Create(CultureInfo.InvariantCulture, $"pi({limit}) = {count} in {seconds:F3} s"));
return 0;

static int[] Ints(string text, string name) =>
    Regex.Match(text, $@"int\[\] {name} = \{{([0-9,]*)\}};").Groups[1].Value.Split(',')
        .Select(s => int.Parse(s, CultureInfo.InvariantCulture)).ToArray();

namespace Velmora
{
    /// <summary>
    /// What the example's accessor half gave its sieve, the table's arrays behind static members,
    /// here filled from the table read at the start.
    /// </summary>
    internal static class VelmoraTable
    {
        private static int[] period = Array.Empty<int>();
        private static int[] basePrimes = Array.Empty<int>();

        public static ReadOnlySpan<int> Period => period;

        public static ReadOnlySpan<int> BasePrimes => basePrimes;

        public static long PeriodSum { get; private set; }

        public static long FirstNumber { get; private set; }

        public static void Use(Wheel wheel)
        {
            period = wheel.Period.ToArray();
            basePrimes = wheel.BasePrimes.ToArray();
            PeriodSum = wheel.PeriodSum;
            FirstNumber = wheel.FirstNumber;
        }
    }
}
