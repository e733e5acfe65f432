// One answer a line, "what = answer", for run_wheel_console.cmake to compare. The primes of the
// window above 10^12 are printed twice: as the wheel's sieve finds them and as plain trial
// division by every odd number up to the square root finds them, a second method that shares
// nothing with the sieve.
using System;
using System.Collections.Generic;
using System.Linq;
using Velmora;

const long From = 1_000_000_000_000;
const long To = From + 1000;

Console.WriteLine($"Period.Length = {VelmoraTable.Period.Length}");
Console.WriteLine($"NumberAt(-1) = {VelmoraTable.Wheel.NumberAt(-1)}");
Console.WriteLine($"IndexOf(510510) = {VelmoraTable.Wheel.IndexOf(510510)}");
Console.WriteLine($"IsCandidate(17) = {VelmoraTable.Wheel.IsCandidate(17)}");
Console.WriteLine($"CountPrimes(1000000000) = {VelmoraTable.Wheel.CountPrimes(1_000_000_000)}");
var sieved = new List<long>();
foreach (long p in VelmoraTable.Wheel.Primes(From, To))
    sieved.Add(p);
Console.WriteLine($"Primes(10^12, 10^12 + 1000) = {string.Join(",", sieved)}");
var divided = Enumerable.Range(0, (int)(To - From + 1)).Select(i => From + i).Where(IsPrime);
Console.WriteLine($"by trial division = {string.Join(",", divided)}");
return 0;

static bool IsPrime(long n)
{
    if (n < 2 || n % 2 == 0)
        return n == 2;
    for (long d = 3; d <= n / d; d += 2)
    {
        if (n % d == 0)
            return false;
    }
    return true;
}
