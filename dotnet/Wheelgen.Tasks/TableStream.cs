using System.IO;
using System.Text;

namespace Wheelgen.Tasks
{
    // Copies wheelgen's standard output into a file byte for byte while it checks that the text has
    // the shape of a wheel table and counts the gaps of its period. The count decides whether the
    // table can be compiled at all, so it comes from the text itself, whatever the spelling of the
    // count that produced it. Past the largest table wanted the copy stops but the count goes on,
    // so that the refusal can say how large the table is.
    sealed class TableStream
    {
        static readonly byte[] Opening = Encoding.ASCII.GetBytes(
            "namespace Velmora\n{\n\tpartial class VelmoraTable\n\t{\n\t\tprotected static readonly int[] period = {");
        static readonly byte[] Closing = Encoding.ASCII.GetBytes(";\n\t}\n}\n\n");

        int openingMatched;
        bool inPeriod;
        bool periodClosed;
        bool brokenPeriod;
        long commas;
        bool digitSeen;
        readonly byte[] tail = new byte[Closing.Length];
        long length;
        readonly MemoryStream start = new MemoryStream();

        // The gaps of the period read so far (all of them once the period is closed).
        public long Gaps => digitSeen ? commas + 1 : 0;

        public bool IsTable => openingMatched == Opening.Length && periodClosed && !brokenPeriod && digitSeen && EndsWithClosing();

        // The first bytes of the text, for a message about output that is not a table.
        public string Beginning
        {
            get
            {
                string text = Encoding.UTF8.GetString(start.ToArray());
                int end = text.IndexOf('\n');
                return end < 0 ? text : text.Substring(0, end);
            }
        }

        // Copies source to target (while target is not null and the gaps do not exceed maxGaps) and
        // reads it to the end in any case. Returns whether the whole text reached target.
        public bool Copy(Stream source, Stream? target, long maxGaps)
        {
            var buffer = new byte[1 << 16];
            int read;
            while ((read = source.Read(buffer, 0, buffer.Length)) > 0)
            {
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
            for (int i = 0; i < count; i++)
            {
                byte b = buffer[i];
                if (openingMatched < Opening.Length)
                {
                    if (b == Opening[openingMatched] && openingMatched == length)
                        openingMatched++;
                    inPeriod = openingMatched == Opening.Length;
                }
                else if (inPeriod)
                {
                    if (b == ',')
                        commas++;
                    else if (b == '}')
                    {
                        inPeriod = false;
                        periodClosed = true;
                    }
                    else if (b >= '0' && b <= '9')
                        digitSeen = true;
                    else
                        brokenPeriod = true;
                }
                tail[length % tail.Length] = b;
                length++;
            }
        }

        bool EndsWithClosing()
        {
            if (length < Closing.Length)
                return false;
            for (int i = 0; i < Closing.Length; i++)
            {
                if (tail[(length - Closing.Length + i) % tail.Length] != Closing[i])
                    return false;
            }
            return true;
        }
    }
}
