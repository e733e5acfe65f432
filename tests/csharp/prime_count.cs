// A Mono program around the shared half (count_primes.cs) of the generated VelmoraTable: prints
// the number of primes up to its argument.
using System;

namespace Velmora
{
    partial class VelmoraTable
    {
        static int Main(string[] args)
        {
            long limit;
            if (args.Length != 1 || !long.TryParse(args[0], out limit) || limit < 0)
            {
                Console.Error.WriteLine("prime_count: usage: prime_count LIMIT, a whole number from 0 up");
                return 2;
            }
            try
            {
                Console.WriteLine(CountPrimes(limit));
                return 0;
            }
            catch (Exception e) when (e is InvalidOperationException || e is OverflowException)
            {
                Console.Error.WriteLine("prime_count: " + e.Message);
                return 1;
            }
        }
    }
}
