using System.Collections.Concurrent;
using Wheelgen;

namespace WheelLibraryTests
{
    /// <summary>One Wheel for each table, made once and shared by the tests (the count-8 one takes 52 MB of tables).</summary>
    public static class Wheels
    {
        private static readonly ConcurrentDictionary<int, Wheel> Made = new ConcurrentDictionary<int, Wheel>();

        public static Wheel Of(int count) => Made.GetOrAdd(count, c => Fresh(c));

        public static Wheel Fresh(int count) => new Wheel(Tables.Of(count).Period, Tables.Of(count).FirstNumber);

        /// <summary>The wheel of no base primes: every integer a candidate, from 2.</summary>
        public static Wheel Trivial { get; } = new Wheel(new[] { 1 }, 2);
    }
}
