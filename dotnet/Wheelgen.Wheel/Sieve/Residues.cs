namespace Wheelgen.Sieve
{
    /// <summary>
    /// A residue modulo 30 as a type: the crossing code is specialized for each, so that its masks and
    /// byte offsets are constants of the compiled loop rather than loads from a table.
    /// </summary>
    internal interface IResidue
    {
        int Value { get; }
    }

    internal readonly struct Residue1 : IResidue
    {
        public int Value => 1;
    }

    internal readonly struct Residue7 : IResidue
    {
        public int Value => 7;
    }

    internal readonly struct Residue11 : IResidue
    {
        public int Value => 11;
    }

    internal readonly struct Residue13 : IResidue
    {
        public int Value => 13;
    }

    internal readonly struct Residue17 : IResidue
    {
        public int Value => 17;
    }

    internal readonly struct Residue19 : IResidue
    {
        public int Value => 19;
    }

    internal readonly struct Residue23 : IResidue
    {
        public int Value => 23;
    }

    internal readonly struct Residue29 : IResidue
    {
        public int Value => 29;
    }
}
