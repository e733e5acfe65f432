// wheel-bench mapping TABLE: the calls per second of Wheel.NumberAt, IndexOf and IsCandidate on 65,536
// arguments uniformly random in [-10^12, 10^12] (splitmix64 from seed 7, as
// bench/precomputed_calls.cpp draws them), the best of 15 timed passes of 64 sweeps each after
// the warm-up; one line a member: its name, the calls per second and the sum of one sweep.
// wheel-bench candidates TABLE: the candidates of [10^12, 10^12 + 10^8] summed by a foreach over
// Wheel.Candidates and by a hand-written loop over Wheel.Period, the best of 9 passes each; one
// line each: the name, the nanoseconds per candidate and the sum.
// wheel-bench build TABLE: the milliseconds of the constructor, of the first NumberAt (which
// builds the prefix sums) and of the first IndexOf (the turn table), each once on a new wheel.
// TABLE is a C# table as wheelgen writes it.
using System;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Linq;
using System.Runtime.CompilerServices;
using System.Text.RegularExpressions;
using Wheelgen;

if (args.Length != 2 || (args[0] != "mapping" && args[0] != "candidates" && args[0] != "build"))
{
    Console.Error.WriteLine("usage: wheel-bench mapping|candidates|build TABLE");
    return 2;
}
string text = File.ReadAllText(args[1]);
int[] period = Regex.Match(text, @"period = \{([0-9,]*)\}").Groups[1].Value.Split(',')
    .Select(s => int.Parse(s, CultureInfo.InvariantCulture)).ToArray();
long firstNumber = long.Parse(Regex.Match(text, @"first_number = ([0-9]+);").Groups[1].Value, CultureInfo.InvariantCulture);
long made = Stopwatch.GetTimestamp();
var wheel = new Wheel(period, firstNumber);
if (args[0] == "build")
{
    long prefixed = Stopwatch.GetTimestamp();
    long checksum = wheel.NumberAt(1);
    long turned = Stopwatch.GetTimestamp();
    checksum += wheel.IndexOf(1);
    long done = Stopwatch.GetTimestamp();
    static double Ms(long from, long to) => (to - from) * 1000.0 / Stopwatch.Frequency;
    Console.WriteLine(string.Create(CultureInfo.InvariantCulture,
        $"constructor {Ms(made, prefixed):F1} NumberAt {Ms(prefixed, turned):F1} IndexOf {Ms(turned, done):F1} {checksum}"));
}
else if (args[0] == "mapping")
{
    long[] values = Arguments();
    Report("NumberAt", values, Mapping.NumberAt, wheel);
    Report("IndexOf", values, Mapping.IndexOf, wheel);
    Report("IsCandidate", values, Mapping.IsCandidate, wheel);
}
else
{
    const long from = 1_000_000_000_000;
    const long to = from + 100_000_000;
    long start = wheel.IndexOf(from - 1) + 1;
    long first = wheel.NumberAt(start);
    int position = (int)(start % wheel.CycleLength);
    long candidates = wheel.IndexOf(to) - start + 1;
    Time("Candidates", candidates, () => Walk.Candidates(wheel, from, to));
    Time("hand loop", candidates, () => Walk.ByHand(wheel.Period, first, position, to));
}
return 0;

static long[] Arguments()
{
    const ulong span = 2_000_000_000_001; // the integers of [-10^12, 10^12]
    ulong state = 7;
    var values = new long[65536];
    for (int i = 0; i < values.Length; i++)
    {
        ulong z = state += 0x9E3779B97F4A7C15UL;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9UL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBUL;
        z ^= z >> 31;
        values[i] = (long)(z % span) - 1_000_000_000_000;
    }
    return values;
}

static void Report(string name, long[] values, Func<Wheel, long[], long> sweep, Wheel wheel)
{
    const int sweepsPerPass = 64;
    long checksum = sweep(wheel, values);
    // Enough passes first that the tiered JIT has compiled the sweep and the members fully.
    double best = Best(25, 15, () =>
    {
        long sum = 0;
        for (int k = 0; k < sweepsPerPass; k++)
        {
            sum += sweep(wheel, values);
        }
        return sum;
    });
    double calls = (double)values.Length * sweepsPerPass;
    Console.WriteLine(string.Create(CultureInfo.InvariantCulture, $"{name} {calls / best:F0} {checksum}"));
}

static void Time(string name, long candidates, Func<long> walk)
{
    long checksum = walk();
    double best = Best(5, 9, walk);
    Console.WriteLine(string.Create(CultureInfo.InvariantCulture, $"{name} {best * 1e9 / candidates:F3} {checksum}"));
}

// The shortest of `timed` runs of `work` in seconds, after `warmUp` untimed ones.
static double Best(int warmUp, int timed, Func<long> work)
{
    double best = double.MaxValue;
    long sink = 0;
    for (int pass = 0; pass < warmUp + timed; pass++)
    {
        long startedAt = Stopwatch.GetTimestamp();
        sink += work();
        double seconds = (Stopwatch.GetTimestamp() - startedAt) / (double)Stopwatch.Frequency;
        if (pass >= warmUp)
        {
            best = Math.Min(best, seconds);
        }
    }
    GC.KeepAlive(sink);
    return best;
}

// Each sweep a method of its own, so that the JIT compiles the loop around the member alone.
internal static class Mapping
{
    [MethodImpl(MethodImplOptions.NoInlining)]
    public static long NumberAt(Wheel wheel, long[] values)
    {
        long sum = 0;
        foreach (long value in values)
        {
            sum += wheel.NumberAt(value);
        }
        return sum;
    }

    [MethodImpl(MethodImplOptions.NoInlining)]
    public static long IndexOf(Wheel wheel, long[] values)
    {
        long sum = 0;
        foreach (long value in values)
        {
            sum += wheel.IndexOf(value);
        }
        return sum;
    }
    [MethodImpl(MethodImplOptions.NoInlining)]
    public static long IsCandidate(Wheel wheel, long[] values)
    {
        long sum = 0;
        foreach (long value in values)
        {
            sum += wheel.IsCandidate(value) ? 1 : 0;
        }
        return sum;
    }
}

internal static class Walk
{
    [MethodImpl(MethodImplOptions.NoInlining)]
    public static long Candidates(Wheel wheel, long from, long to)
    {
        long sum = 0;
        foreach (long x in wheel.Candidates(from, to))
        {
            sum += x;
        }
        return sum;
    }

    // What a user would write without Candidates: the first candidate and its place in the
    // period found beforehand, then a step through the period a candidate.
    [MethodImpl(MethodImplOptions.NoInlining)]
    public static long ByHand(ReadOnlySpan<int> period, long first, int position, long to)
    {
        long sum = 0;
        long x = first;
        int j = position;
        while (x <= to)
        {
            sum += x;
            x += period[j];
            j++;
            if (j == period.Length)
            {
                j = 0;
            }
        }
        return sum;
    }
}
