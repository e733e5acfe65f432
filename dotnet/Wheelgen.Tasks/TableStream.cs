using System.Globalization;
using System.IO;
using System.Text;

namespace Wheelgen.Tasks
{
    // Copies wheelgen's standard output into a file byte for byte while it checks the text against
    // the table wheelgen writes, line by line: the fixed text from the first byte, digits separated
    // by single commas in the two tables, digits alone in the two numbers, the closing and nothing
    // after it, and the gaps adding up to period_sum. It counts the gaps of the period on the way:
    // the count decides whether the table can be compiled at all, so it comes from the text itself,
    // whatever the spelling of the count that produced it. Past the largest table wanted the copy
    // stops but the reading goes on, so that the refusal can say how large the table is.
    sealed class TableStream
    {
        enum Field { None, Period, BasePrimes, PeriodSum, FirstNumber }

        // The text alternates between fixed pieces and fields; after the last piece the text ends.
        static readonly (byte[] Text, Field Next)[] Pieces =
        {
            (Ascii("namespace Velmora\n{\n\tpartial class VelmoraTable\n\t{\n\t\tprotected static readonly int[] period = {"), Field.Period),
            (Ascii("};\n\t\tprotected static readonly int[] base_primes = {"), Field.BasePrimes),
            (Ascii("};\n\t\tprotected const long period_sum = "), Field.PeriodSum),
            (Ascii(";\n\t\tprotected const long first_number = "), Field.FirstNumber),
            (Ascii(";\n\t}\n}\n\n"), Field.None),
        };

        int piece;
        int matched;
        Field field;
        int digits;
        long value;
        bool tooLarge;
        long sum;
        long periodSum;
        long gaps;
        bool ended;
        string? fault;
        long line = 1;
        readonly MemoryStream currentLine = new MemoryStream();
        readonly MemoryStream start = new MemoryStream();

        // The gaps of the period read so far (all of them once the period is read).
        public long Gaps => gaps;

        public bool IsTable => Fault == null;

        // Why the text is not a table, or null when it is one.
        public string? Fault
        {
            get
            {
                if (fault != null)
                    return fault;
                if (!ended && start.Length == 0)
                    return "it printed nothing";
                if (!ended && line == 1)
                    return $"its output begins \"{Beginning}\"";
                if (!ended)
                    return $"its output breaks off in line {line}: \"{Printable(currentLine.ToArray())}\"";
                if (sum != periodSum)
                    return $"its gaps add up to {sum.ToString(CultureInfo.InvariantCulture)}, not to its period_sum of {periodSum.ToString(CultureInfo.InvariantCulture)}";
                return null;
            }
        }

        // Copies source to target (while target is not null and the gaps do not exceed maxGaps) and
        // reads it to the end in any case, unless stop turns true. Returns whether the whole text
        // reached target.
        public bool Copy(Stream source, Stream? target, long maxGaps, System.Func<bool>? stop = null)
        {
            var buffer = new byte[1 << 16];
            int read;
            while ((read = source.Read(buffer, 0, buffer.Length)) > 0)
            {
                if (stop != null && stop())
                    return false;
                Scan(buffer, read);
                if (target != null && Gaps > maxGaps)
                    target = null;
                target?.Write(buffer, 0, read);
            }
            return target != null;
        }

        void Scan(byte[] buffer, int count)
        {
            if (start.Length < 200)
                start.Write(buffer, 0, (int)System.Math.Min(count, 200 - start.Length));
            for (int i = 0; i < count && fault == null; i++)
            {
                byte b = buffer[i];
                if (b == '\n')
                {
                    line++;
                    currentLine.SetLength(0);
                }
                else if (currentLine.Length < 60)
                    currentLine.WriteByte(b);
                Take(b);
            }
        }

        void Take(byte b)
        {
            if (ended)
            {
                fault = $"more follows its closing brace in line {line}";
                return;
            }
            if (field != Field.None)
            {
                if (b >= '0' && b <= '9')
                {
                    if (digits == 0 && field == Field.Period)
                        gaps++;
                    // wheelgen writes no leading zero: a digit after a first 0.
                    if (digits == 1 && value == 0)
                    {
                        fault = $"line {line} holds a number with a leading zero";
                        return;
                    }
                    digits++;
                    // A number past the range of long is not one wheelgen writes for any table a
                    // .NET array can hold.
                    if (value > (long.MaxValue - 9) / 10)
                        tooLarge = true;
                    else
                        value = value * 10 + (b - '0');
                    return;
                }
                if (digits == 0)
                {
                    Broken();
                    return;
                }
                if (tooLarge)
                {
                    fault = $"line {line} holds a number too large for any wheel table";
                    return;
                }
                EndNumber();
                if (fault != null)
                    return;
                if (b == ',' && (field == Field.Period || field == Field.BasePrimes))
                    return;
                field = Field.None;
            }
            var text = Pieces[piece].Text;
            if (b != text[matched])
            {
                Broken();
                return;
            }
            if (++matched < text.Length)
                return;
            field = Pieces[piece].Next;
            matched = 0;
            ended = ++piece == Pieces.Length;
        }

        // The two arrays are int[]: a gap is at least 1 (a walk over a gap of 0 never moves), a
        // base prime at least 2, and neither past int's range, which the compiler would refuse
        // with an error of its own.
        void EndNumber()
        {
            if (field == Field.Period)
            {
                sum += value;
                if (value == 0)
                    fault = $"line {line} holds a gap of 0, and every gap is at least 1";
                else if (sum < 0)
                    fault = "its gaps add up to more than any wheel table's";
            }
            else if (field == Field.BasePrimes && value < 2)
                fault = $"line {line} holds a base prime of {value.ToString(CultureInfo.InvariantCulture)}, and every base prime is at least 2";
            else if (field == Field.PeriodSum)
                periodSum = value;
            if ((field == Field.Period || field == Field.BasePrimes) && value > int.MaxValue)
                fault = $"line {line} holds {value.ToString("N0", CultureInfo.InvariantCulture)}, past the {int.MaxValue.ToString("N0", CultureInfo.InvariantCulture)} that a C# int holds";
            digits = 0;
            value = 0;
        }

        void Broken() => fault = line == 1
            ? $"its output begins \"{Beginning}\""
            : $"line {line} is not as wheelgen writes it: \"{Printable(currentLine.ToArray())}\"";

        // The first line of the text, for a message about output that is not a table.
        public string Beginning
        {
            get
            {
                string text = Encoding.UTF8.GetString(start.ToArray());
                int end = text.IndexOf('\n');
                return Printable(end < 0 ? text : text.Substring(0, end));
            }
        }

        static string Printable(byte[] bytes) => Printable(Encoding.UTF8.GetString(bytes));

        static string Printable(string text)
        {
            var printable = new StringBuilder();
            foreach (char c in text)
            {
                if (printable.Length == 60)
                    break;
                printable.Append(char.IsControl(c) ? '?' : c);
            }
            return printable.ToString();
        }

        static byte[] Ascii(string text) => Encoding.ASCII.GetBytes(text);
    }
}
