using System.IO;
using System.Text;
using Wheelgen.Tasks;
using Xunit;

namespace TaskTests
{
    // What the task takes for a table: count 3's text as wheelgen writes it, and variants of it
    // that are no wheel.
    public class TableStreamTest
    {
        const string Count3 = TaskTests.Count3.Text;

        static TableStream Read(string text)
        {
            var table = new TableStream();
            var output = new MemoryStream();
            table.Copy(new MemoryStream(Encoding.ASCII.GetBytes(text)), output, long.MaxValue);
            return table;
        }

        [Fact]
        public void TakesCount3()
        {
            var table = Read(Count3);
            Assert.Null(table.Fault);
            Assert.Equal(8, table.Gaps);
        }

        // Each row replaces a piece of count 3's text; the fault must name the line.
        [Theory]
        // A gap of 0 (the gaps still add up to 30).
        [InlineData("{4,2,4,2,4,6,2,6}", "{0,4,2,4,2,4,6,2,6}", "line 5 holds a gap of 0")]
        [InlineData("{4,2,4,2,4,6,2,6}", "{4,2,4,2,4,6,2,6,0}", "line 5 holds a gap of 0")]
        // Leading zeros, in each of the four numbers.
        [InlineData("{4,2,4,2,", "{04,2,4,2,", "line 5 holds a number with a leading zero")]
        [InlineData("{4,2,4,2,", "{4,2,4,002,", "line 5 holds a number with a leading zero")]
        [InlineData("{2,3,5}", "{2,03,5}", "line 6 holds a number with a leading zero")]
        [InlineData("= 30;", "= 030;", "line 7 holds a number with a leading zero")]
        [InlineData("= 7;", "= 07;", "line 8 holds a number with a leading zero")]
        // Base primes below 2.
        [InlineData("{2,3,5}", "{1,2,3,5}", "line 6 holds a base prime of 1")]
        [InlineData("{2,3,5}", "{2,3,5,0}", "line 6 holds a base prime of 0")]
        // Past int's 2,147,483,647 in either array, however the rest agrees.
        [InlineData("{4,2,4,2,4,6,2,6}", "{3000000000}", "line 5 holds 3,000,000,000, past the 2,147,483,647")]
        [InlineData("{4,2,4,2,4,6,2,6}", "{2147483648}", "line 5 holds 2,147,483,648, past")]
        [InlineData("{2,3,5}", "{2,3,5,4294967311}", "line 6 holds 4,294,967,311, past")]
        // A comma after either of the two single numbers.
        [InlineData("= 7;", "= 7,11;", "line 8 is not as wheelgen writes it")]
        [InlineData("= 30;", "= 30,0;", "line 7 is not as wheelgen writes it")]
        // A trailing comma in an array.
        [InlineData("{2,3,5}", "{2,3,5,}", "line 6 is not as wheelgen writes it")]
        public void RefusesWhatIsNoWheel(string piece, string replacement, string fault)
        {
            Assert.Contains(piece, Count3);
            string text = Count3.Replace(piece, replacement);
            if (replacement == "{3000000000}" || replacement == "{2147483648}")
                text = text.Replace("= 30;", "= " + replacement.Trim('{', '}') + ";");
            var table = Read(text);
            Assert.NotNull(table.Fault);
            Assert.StartsWith(fault, table.Fault);
        }

        // The edges that are a wheel's: a gap of 1 and int's largest value, a single 0 is no
        // leading zero where a number may be 0 (the sums then disagree, which is its own fault).
        [Fact]
        public void TakesTheEdgesOfTheRanges()
        {
            string largest = Count3.Replace("{4,2,4,2,4,6,2,6}", "{1,2147483646}").Replace("= 30;", "= 2147483647;");
            Assert.Null(Read(largest).Fault);
            Assert.StartsWith("its gaps add up to 30, not to its period_sum of 0", Read(Count3.Replace("= 30;", "= 0;")).Fault);
        }
    }
}
