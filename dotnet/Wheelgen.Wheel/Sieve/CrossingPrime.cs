namespace Wheelgen.Sieve
{
    /// <summary>
    /// A sieving prime 30 Q + r that crosses out in every segment: its next multiple is at byte
    /// Position of the segment being sieved (beyond it when the multiple lies in a later one), with
    /// multiplier index Index. The residue r is the list the prime is kept in.
    /// </summary>
    internal struct CrossingPrime
    {
        public int Q;
        public int Position;
        public int Index;
    }
}
