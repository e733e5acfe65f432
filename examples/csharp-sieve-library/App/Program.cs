// csharp-sieve N: prints the number of primes up to N, sieving only the numbers that the wheel of
// the table's library leaves (those no base prime divides).
using System;

if (args.Length != 1 || !long.TryParse(args[0], out long limit) || limit < 0 || limit > WheelSieve.MaxLimit)
{
    Console.Error.WriteLine($"csharp-sieve: usage: csharp-sieve N, with N from 0 to {WheelSieve.MaxLimit}");
    return 2;
}
Console.WriteLine($"pi({limit}) = {WheelSieve.CountPrimes(limit)}");
return 0;
