// csharp-sieve N: prints the number of primes up to N, sieving only the numbers that the generated
// wheel leaves (those no base prime divides).
using System;
using Velmora;

if (args.Length != 1 || !long.TryParse(args[0], out long limit) || limit < 0 || limit > VelmoraTable.MaxLimit)
{
    Console.Error.WriteLine($"csharp-sieve: usage: csharp-sieve N, with N from 0 to {VelmoraTable.MaxLimit}");
    return 2;
}
Console.WriteLine($"pi({limit}) = {VelmoraTable.CountPrimes(limit)}");
return 0;
