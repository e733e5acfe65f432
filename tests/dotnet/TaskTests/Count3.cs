namespace TaskTests
{
    // Count 3's table as wheelgen prints it: the wheel of 2, 3 and 5, worked out by hand (the
    // numbers prime to 30 from 7 on, 7 11 13 17 19 23 29 31, and their differences).
    static class Count3
    {
        public const string Text = "namespace Velmora\n{\n\tpartial class VelmoraTable\n\t{\n"
            + "\t\tprotected static readonly int[] period = {4,2,4,2,4,6,2,6};\n"
            + "\t\tprotected static readonly int[] base_primes = {2,3,5};\n"
            + "\t\tprotected const long period_sum = 30;\n"
            + "\t\tprotected const long first_number = 7;\n"
            + "\t}\n}\n\n";
    }
}
