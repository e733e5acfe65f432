// The other half of the generated VelmoraTable: counts the primes up to a limit by walking the wheel.
// Every candidate comes from the table, and each is tested by trial division, so a wrong table
// yields a wrong count (a skipped prime is lost; a multiple of a base prime is rejected, never counted).
using System;
using System.Collections.Generic;

namespace Velmora
{
	class InvalidTableException : Exception
	{
		public InvalidTableException(string message) : base(message) {}
	}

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
			catch (Exception e) when (e is InvalidTableException || e is OverflowException)
			{
				Console.Error.WriteLine("prime_count: " + e.Message);
				return 1;
			}
		}

		// The primes up to the limit: the base primes, then the wheel's candidates from first_number
		// on, stepping cyclically through period; every full turn must land on first_number plus a
		// multiple of period_sum.
		static long CountPrimes(long limit)
		{
			var primes = new List<long>();
			long largestBase = 0;
			foreach (long b in base_primes)
			{
				if (b <= limit && IsPrime(b, primes))
					primes.Add(b);
				largestBase = Math.Max(largestBase, b);
			}
			if (first_number <= largestBase)
				throw new InvalidTableException("first_number " + first_number + " is not above the base primes");
			if (period.Length == 0)
				throw new InvalidTableException("period is empty");

			long candidate = first_number;
			long turnStart = first_number;
			while (true)
			{
				foreach (int gap in period)
				{
					if (candidate > limit)
						return primes.Count;
					if (IsPrime(candidate, primes))
						primes.Add(candidate);
					if (gap <= 0)
						throw new InvalidTableException("period holds the gap " + gap);
					candidate = checked(candidate + gap);
				}
				turnStart = checked(turnStart + period_sum);
				if (candidate != turnStart)
					throw new InvalidTableException("a turn of period ends at " + candidate + ", not at " + turnStart);
			}
		}

		// True when n > 1 and none of the primes found so far, up to the square root of n, divides it.
		static bool IsPrime(long n, List<long> primes)
		{
			if (n < 2)
				return false;
			foreach (long p in primes)
			{
				if (p > n / p)
					return true;
				if (n % p == 0)
					return false;
			}
			return true;
		}
	}
}
