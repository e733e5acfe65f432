// csharp-sieve N: prints the number of primes up to N, counted by the wheel of the table's library.
using System;
using Velmora;

if (args.Length != 1 || !long.TryParse(args[0], out long limit))
{
    Console.Error.WriteLine("csharp-sieve: usage: csharp-sieve N");
    return 2;
}
try
{
    Console.WriteLine($"pi({limit}) = {VelmoraTable.Wheel.CountPrimes(limit)}");
}
catch (ArgumentOutOfRangeException e)
{
    Console.Error.WriteLine($"csharp-sieve: {e.Message}");
    return 2;
}
return 0;
