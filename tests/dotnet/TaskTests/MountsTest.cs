using System;
using System.IO;
using Wheelgen.Tasks;
using Xunit;

namespace TaskTests
{
    // Which mount holds a file, read from mountinfo lines as Linux writes them (proc(5)), and the
    // file's real path, its links followed.
    public sealed class MountsTest : IDisposable
    {
        const string Root = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw";

        static string Line(int id, string point, string options, string super = "rw") =>
            $"{id} 22 0:{id} / {point} {options} - tmpfs tmpfs {super}";

        // mountinfo lines (after the root's) | the file | the mount point expected | its options hold noexec
        public static TheoryData<string[], string, string, bool> Tables() => new TheoryData<string[], string, string, bool>
        {
            { new[] { Line(30, "/cache", "rw,noexec") }, "/cache/wheelgen", "/cache", true },
            { new[] { Line(30, "/cache", "rw,noexec") }, "/cache", "/cache", true },
            // Two mounts on one point: the later hides the earlier, whichever is noexec.
            { new[] { Line(30, "/cache", "rw"), Line(31, "/cache", "rw,noexec") }, "/cache/x/wheelgen", "/cache", true },
            { new[] { Line(30, "/cache", "rw,noexec"), Line(31, "/cache", "rw") }, "/cache/x/wheelgen", "/cache", false },
            // A point is a folder, not a prefix of names.
            { new[] { Line(30, "/a/nx", "rw,noexec") }, "/a/nxb/wheelgen", "/", false },
            { new[] { Line(30, "/a/nx", "rw,noexec") }, "/a/nx/wheelgen", "/a/nx", true },
            // The deepest point that holds the file.
            { new[] { Line(30, "/a", "rw,noexec"), Line(31, "/a/b", "rw") }, "/a/b/wheelgen", "/a/b", false },
            { new[] { Line(30, "/a/b", "rw"), Line(31, "/a", "rw,noexec") }, "/a/b/wheelgen", "/a/b", false },
            // Blanks written as \040, also at the end of a point, and a backslash as \134.
            { new[] { Line(30, @"/with\040blank\040", "rw,noexec") }, "/with blank /wheelgen", "/with blank ", true },
            { new[] { Line(30, @"/back\134slash", "noexec") }, @"/back\slash/wheelgen", @"/back\slash", true },
        };

        [Theory]
        [MemberData(nameof(Tables))]
        public void FindsTheMountThatHoldsTheFile(string[] lines, string file, string point, bool noexec)
        {
            var mount = Mounts.Holding(file, Prepend(Root, lines));
            Assert.NotNull(mount);
            Assert.Equal(point, mount!.Point);
            Assert.Equal(noexec, Array.IndexOf(mount.Options, "noexec") >= 0);
        }

        // A read-only mount shows ro in its own options, or in the file system's when the whole
        // file system is read-only.
        [Theory]
        [InlineData("ro,relatime", "rw", true)]
        [InlineData("rw,relatime", "ro", true)]
        [InlineData("rw,relatime", "rw", false)]
        public void ReadsReadOnlyFromEitherOptions(string options, string super, bool readOnly)
        {
            var mount = Mounts.Holding("/media/wheelgen", new[] { Root, Line(30, "/media", options, super) });
            Assert.Equal(readOnly, Array.IndexOf(mount!.Options, "ro") >= 0);
        }

        readonly string folder = Path.Combine(Path.GetTempPath(), "wheelgen-mounts-" + Guid.NewGuid().ToString("N"));

        public MountsTest() => Directory.CreateDirectory(folder);

        public void Dispose() => Directory.Delete(folder, true);

        // Links in any part of the path, absolute and relative, one to another; a circle of links
        // ends.
        [Fact]
        public void FollowsEveryLink()
        {
            if (OperatingSystem.IsWindows())
                return;
            string real = Path.Combine(folder, "real", "tools");
            Directory.CreateDirectory(real);
            File.WriteAllText(Path.Combine(real, "wheelgen"), "");
            string expected = Path.Combine(Mounts.RealPath(folder), "real", "tools", "wheelgen");
            Directory.CreateSymbolicLink(Path.Combine(folder, "absolute"), Path.Combine(folder, "real"));
            Directory.CreateSymbolicLink(Path.Combine(folder, "relative"), "real/../real");
            Directory.CreateSymbolicLink(Path.Combine(folder, "chained"), "relative/tools");
            File.CreateSymbolicLink(Path.Combine(folder, "file"), "chained/wheelgen");
            Assert.Equal(expected, Mounts.RealPath(Path.Combine(folder, "absolute", "tools", "wheelgen")));
            Assert.Equal(expected, Mounts.RealPath(Path.Combine(folder, "relative", "tools", "wheelgen")));
            Assert.Equal(expected, Mounts.RealPath(Path.Combine(folder, "chained", "wheelgen")));
            Assert.Equal(expected, Mounts.RealPath(Path.Combine(folder, "file")));
            Assert.Equal(expected, Mounts.RealPath(Path.Combine(folder, "real", ".", "tools", "wheelgen")));
            File.CreateSymbolicLink(Path.Combine(folder, "one"), "two");
            File.CreateSymbolicLink(Path.Combine(folder, "two"), "one");
            Assert.StartsWith(Mounts.RealPath(folder), Mounts.RealPath(Path.Combine(folder, "one")));
        }

        static string[] Prepend(string first, string[] rest)
        {
            var all = new string[rest.Length + 1];
            all[0] = first;
            rest.CopyTo(all, 1);
            return all;
        }
    }
}
