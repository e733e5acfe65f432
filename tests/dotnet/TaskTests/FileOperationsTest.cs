using System;
using System.Diagnostics;
using System.IO;
using Wheelgen.Tasks;
using Xunit;

namespace TaskTests
{
    // The task's files: replaced in one move, written only when different, and a move that
    // Windows refuses while another process holds the file tried again within the budget.
    public sealed class FileOperationsTest : IDisposable
    {
        readonly string folder = Path.Combine(Path.GetTempPath(), "wheelgen-files-" + Guid.NewGuid().ToString("N"));

        public FileOperationsTest() => Directory.CreateDirectory(folder);

        public void Dispose() => Directory.Delete(folder, true);

        // Windows' codes for a file another process holds (winerror.h): ERROR_SHARING_VIOLATION,
        // ERROR_LOCK_VIOLATION, ERROR_UNABLE_TO_REMOVE_REPLACED, ERROR_UNABLE_TO_MOVE_REPLACEMENT as
        // HRESULTs; then failures that no retry mends: errno 32 (EPIPE) and 33 as a POSIX system's
        // IOException carries them, a missing file, a plain IOException.
        public static TheoryData<Exception, bool> Refusals()
        {
            bool windows = OperatingSystem.IsWindows();
            return new TheoryData<Exception, bool>
            {
                { new IOException("sharing violation", unchecked((int)0x80070020)), true },
                { new IOException("lock violation", unchecked((int)0x80070021)), true },
                { new IOException("unable to remove replaced", unchecked((int)0x80070497)), true },
                { new IOException("unable to move replacement", unchecked((int)0x80070498)), true },
                { new UnauthorizedAccessException("access denied"), windows },
                { new IOException("errno 32", 32), false },
                { new IOException("errno 33", 33), false },
                { new FileNotFoundException("gone"), false },
                { new IOException("disk full", unchecked((int)0x80070070)), false },
            };
        }

        [Theory]
        [MemberData(nameof(Refusals))]
        public void RetriesOnlyWhileAnotherHoldsTheFile(Exception refusal, bool retried)
        {
            int calls = 0;
            Func<int> operation = () =>
            {
                if (++calls < 3)
                    throw refusal;
                return 7;
            };
            if (retried)
            {
                Assert.Equal(7, FileOperations.Retried(operation, TimeSpan.FromSeconds(30)));
                Assert.Equal(3, calls);
            }
            else
            {
                Assert.Same(refusal, Assert.ThrowsAny<Exception>(() => FileOperations.Retried(operation, TimeSpan.FromSeconds(30))));
                Assert.Equal(1, calls);
            }
        }

        // The same for the codes of Windows' own MoveFileEx: attempts that give ERROR_ACCESS_DENIED
        // and ERROR_SHARING_VIOLATION twice, then the code in the row; a code no retry mends
        // (ERROR_FILE_NOT_FOUND, ERROR_DISK_FULL) ends it at once.
        [Theory]
        [InlineData(5, 0, 3)]
        [InlineData(32, 0, 3)]
        [InlineData(33, 2, 3)]
        [InlineData(2, 2, 1)]
        [InlineData(112, 112, 1)]
        public void RetriesWindowsMovesWhileHeld(int first, int last, int attempts)
        {
            int calls = 0;
            int error = FileOperations.RetriedWhileHeld(() => ++calls switch
            {
                1 => first,
                2 => first == 33 ? 32 : first,
                _ => last,
            }, TimeSpan.FromSeconds(30));
            Assert.Equal(last, error);
            Assert.Equal(attempts, calls);
        }

        [Fact]
        public void GivesUpOnceTheBudgetIsSpent()
        {
            var budget = TimeSpan.FromMilliseconds(300);
            int calls = 0;
            var clock = Stopwatch.StartNew();
            Assert.Throws<IOException>(() => FileOperations.Retried<int>(() =>
            {
                calls++;
                throw new IOException("sharing violation", unchecked((int)0x80070020));
            }, budget));
            Assert.True(clock.Elapsed >= budget, $"gave up after {clock.Elapsed}, within the budget of {budget}");
            Assert.True(calls > 1, "tried once only");

            calls = 0;
            clock.Restart();
            Assert.Equal(32, FileOperations.RetriedWhileHeld(() =>
            {
                calls++;
                return 32;
            }, budget));
            Assert.True(clock.Elapsed >= budget, $"gave up after {clock.Elapsed}, within the budget of {budget}");
            Assert.True(calls > 1, "tried once only");
        }

        [Fact]
        public void WritesOnlyWhenTheTextDiffers()
        {
            string path = Path.Combine(folder, "VelmoraTable.wheelgen.stamp");
            var old = new DateTime(2020, 1, 1, 0, 0, 0, DateTimeKind.Utc);
            File.WriteAllText(path, "count=7\n");
            File.SetLastWriteTimeUtc(path, old);

            Assert.False(FileOperations.WriteWhenDifferent(path, "count=7\n"));
            Assert.Equal(old, File.GetLastWriteTimeUtc(path));

            Assert.True(FileOperations.WriteWhenDifferent(path, "count=8\n"));
            Assert.Equal("count=8\n", File.ReadAllText(path));
            Assert.NotEqual(old, File.GetLastWriteTimeUtc(path));

            string fresh = Path.Combine(folder, "VelmoraTable.wheelgen.table");
            Assert.True(FileOperations.WriteWhenDifferent(fresh, "x\n"));
            Assert.Equal("x\n", File.ReadAllText(fresh));
            Assert.Equal(new[] { path, fresh }, Sorted(Directory.GetFiles(folder)));
        }

        // A reader of the file leaves it open to the move that replaces it: the reader keeps the
        // text it opened, the file the new one.
        [Fact]
        public void AReaderDoesNotHoldOffTheReplace()
        {
            string path = Path.Combine(folder, "record");
            File.WriteAllText(path, "old\n");
            Assert.Equal("old\n", FileOperations.ReadShared(path));
            Assert.Null(FileOperations.ReadShared(Path.Combine(folder, "none")));
            Assert.Null(FileOperations.ReadShared(Path.Combine(folder, "no folder", "none")));
            using (var reader = new StreamReader(new FileStream(path, FileMode.Open, FileAccess.Read, FileShare.ReadWrite | FileShare.Delete)))
            {
                FileOperations.WriteAtomically(path, "new\n");
                Assert.Equal("old\n", reader.ReadToEnd());
            }
            Assert.Equal("new\n", File.ReadAllText(path));
            Assert.Equal(new[] { path }, Directory.GetFiles(folder));
        }

        static string[] Sorted(string[] paths)
        {
            Array.Sort(paths, StringComparer.Ordinal);
            return paths;
        }
    }
}
