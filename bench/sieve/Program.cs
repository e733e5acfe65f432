// sieve-bench SIEVE TABLE N [FROM]: counts the primes up to N (from FROM on, for "wheel" only) once
// and prints "pi(N) = COUNT in SECONDS s", the seconds those of the count alone (the table read and
// the wheel made before the clock starts). SIEVE is "wheel" (Wheel.CountPrimes) or "example" (the
// example program's former sieve); TABLE is a C# table as wheelgen writes it, or as
// Wheelgen.Tools generates it into obj/.
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Linq;
using System.Text;
using Wheelgen;

long from = 0;
if (args.Length < 3 || args.Length > 4 || (args[0] != "wheel" && args[0] != "example") || !long.TryParse(args[2], out long limit)
    || (args.Length == 4 && (args[0] != "wheel" || !long.TryParse(args[3], out from))))
{
    Console.Error.WriteLine("usage: sieve-bench wheel TABLE N [FROM] | sieve-bench example TABLE N");
    return 2;
}
byte[] text = File.ReadAllBytes(args[1]);
int[] period = Numbers(text, "period = {").Select(n => checked((int)n)).ToArray();
long firstNumber = Numbers(text, "first_number = ").Single();
var wheel = new Wheel(period, firstNumber);
Velmora.VelmoraTable.Use(wheel);

var clock = Stopwatch.StartNew();
long count = args[0] == "wheel" ? wheel.CountPrimes(from, limit) : WheelSieve.CountPrimes(limit);
double seconds = clock.Elapsed.TotalSeconds;
Console.WriteLine(string.Create(CultureInfo.InvariantCulture, $"pi({limit}) = {count} in {seconds:F3} s"));
return 0;

// The comma-separated numbers after the first occurrence of key, up to the ';' that ends them; read
// from the bytes, so that the count-8 table (12 MB of text) costs no more memory than its numbers.
static List<long> Numbers(byte[] text, string key)
{
    int at = text.AsSpan().IndexOf(Encoding.ASCII.GetBytes(key));
    if (at < 0)
        throw new InvalidDataException($"the table has no \"{key}\"");
    var numbers = new List<long>();
    long n = 0;
    bool any = false;
    for (int i = at + key.Length; text[i] != ';'; i++)
    {
        if (text[i] >= '0' && text[i] <= '9')
        {
            n = checked(n * 10 + (text[i] - '0'));
            any = true;
        }
        else if (text[i] == ',' || text[i] == '}')
        {
            if (any)
                numbers.Add(n);
            n = 0;
            any = false;
        }
    }
    if (any)
        numbers.Add(n);
    return numbers;
}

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
