using System;
using System.ComponentModel;
using System.Linq;
using System.Diagnostics;
using System.IO;
using System.Reflection;
using System.Runtime.InteropServices;
using System.Text;
using System.Text.RegularExpressions;
using System.Threading;

namespace Wheelgen.Tasks
{
    // The task's files, written so that builds of one project at once never see a half-written
    // file and never fail for one another: each file is written whole to a temporary of its own
    // beside it and then moved over it in one step. Readers open it shared for reading, writing
    // and deletion, and close it at once.
    static class FileOperations
    {
        // Windows does not let a file be replaced while another process has it open (a concurrent
        // build reading the stamp, a compiler reading the table): such a move is tried again every
        // RetryPause for up to RetryBudget before its failure is reported. POSIX systems replace
        // a file whatever holds it open, so there the first attempt decides.
        public static readonly TimeSpan RetryBudget = TimeSpan.FromSeconds(10);
        static readonly TimeSpan RetryPause = TimeSpan.FromMilliseconds(50);

        // The age from which a temporary file of this task counts as left by a killed build: a live
        // run writes its temporary while it runs and moves it away at once.
        static readonly TimeSpan StaleAfter = TimeSpan.FromMinutes(10);

        static readonly bool OnWindows = Path.DirectorySeparatorChar == '\\';

        // File.Move(source, target, overwrite), .NET Core 3 on: rename(2). Elsewhere File.Replace.
        static readonly MethodInfo? MoveOverwriting = typeof(File).GetMethod("Move", new[] { typeof(string), typeof(string), typeof(bool) });

        // A fresh temporary name beside path, which SweepStale and the targets' clean recognise.
        public static string TemporaryFor(string path) => path + "." + Guid.NewGuid().ToString("N") + ".tmp";

        // Moves source over target in one step. On Windows a move that another process's open
        // target refuses is tried again within the budget; the move is MoveFileEx itself, whose
        // refusals are codes rather than exceptions, since a build that replaces a file beside a
        // concurrent one meets them all the time.
        public static void Replace(string source, string target)
        {
            if (!OnWindows)
            {
                MoveOver(source, target);
                return;
            }
            int error = RetriedWhileHeld(() => MoveFileExW(LongPath(source), LongPath(target), MoveFileReplaceExisting) ? 0 : Marshal.GetLastWin32Error(), RetryBudget);
            if (error != 0)
                throw WindowsError(error, target);
        }

        const int MoveFileReplaceExisting = 1;

        [DllImport("kernel32.dll", CharSet = CharSet.Unicode, SetLastError = true)]
        static extern bool MoveFileExW(string existing, string replacement, int flags);

        // Windows takes paths past MAX_PATH only in their \\?\ form.
        static string LongPath(string path)
        {
            string full = Path.GetFullPath(path);
            if (full.Length < 260 || full.StartsWith(@"\\?\", StringComparison.Ordinal))
                return full;
            return full.StartsWith(@"\\", StringComparison.Ordinal) ? @"\\?\UNC\" + full.Substring(2) : @"\\?\" + full;
        }

        static Exception WindowsError(int error, string path) => error == AccessDenied
            ? new UnauthorizedAccessException($"Access to the path '{path}' is denied.")
            : new IOException($"{new Win32Exception(error).Message} : '{path}'", unchecked((int)0x80070000) | error);

        // Runs attempt, which gives 0 or a Windows error code, again after a pause while the code
        // says another process holds the file, until budget is spent; gives the last code.
        public static int RetriedWhileHeld(Func<int> attempt, TimeSpan budget)
        {
            var clock = Stopwatch.StartNew();
            while (true)
            {
                int error = attempt();
                if (error == 0 || !HeldCodes.Contains(error) || clock.Elapsed >= budget)
                    return error;
                Thread.Sleep(RetryPause);
            }
        }

        static void MoveOver(string source, string target)
        {
            if (MoveOverwriting != null)
            {
                try
                {
                    MoveOverwriting.Invoke(null, new object[] { source, target, true });
                }
                catch (TargetInvocationException e) when (e.InnerException != null)
                {
                    throw e.InnerException;
                }
            }
            else if (File.Exists(target))
                File.Replace(source, target, null);
            else
            {
                try
                {
                    File.Move(source, target);
                }
                catch (IOException) when (File.Exists(target))
                {
                    // Another build put the file there meanwhile.
                    File.Replace(source, target, null);
                }
            }
        }

        // Writes text to path whole, through a temporary file and one move.
        public static void WriteAtomically(string path, string text)
        {
            string temporary = TemporaryFor(path);
            try
            {
                File.WriteAllText(temporary, text, new UTF8Encoding(false));
                Replace(temporary, path);
            }
            finally
            {
                TryDelete(temporary);
            }
        }

        // Writes text to path only when path does not already hold it, so that the file's time
        // stays as it was for an unchanged text (the stamp is an input of the incremental build).
        // Returns whether it wrote.
        public static bool WriteWhenDifferent(string path, string text)
        {
            if (ReadShared(path) == text)
                return false;
            SweepStale(path);
            WriteAtomically(path, text);
            return true;
        }

        // The file's text, or null when there is no such file. The file stays open to deletion
        // and replacement while it is read.
        public static string? ReadShared(string path)
        {
            try
            {
                return Retried(() =>
                {
                    using (var stream = new FileStream(path, FileMode.Open, FileAccess.Read, FileShare.ReadWrite | FileShare.Delete))
                    using (var reader = new StreamReader(stream, new UTF8Encoding(false)))
                        return reader.ReadToEnd();
                }, RetryBudget);
            }
            catch (Exception e) when (e is FileNotFoundException || e is DirectoryNotFoundException)
            {
                return null;
            }
        }

        // Runs operation, again after a pause while it fails for a file that another process
        // holds, until budget is spent; then its failure stands.
        public static T Retried<T>(Func<T> operation, TimeSpan budget)
        {
            var clock = Stopwatch.StartNew();
            while (true)
            {
                try
                {
                    return operation();
                }
                catch (Exception e) when (IsHeldByAnother(e) && clock.Elapsed < budget)
                {
                    Thread.Sleep(RetryPause);
                }
            }
        }

        // Windows' refusals of a file that another process has open (winerror.h): access denied
        // (a move over a file still open, or pending deletion), a sharing or lock violation, and
        // ReplaceFile's refusals to move either file.
        const int AccessDenied = 5;
        static readonly int[] HeldCodes = { AccessDenied, 32, 33, 1175, 1176 };

        // The same as an exception: .NET gives the codes as HRESULTs, and access denied as
        // UnauthorizedAccessException. Only Windows gives these: on POSIX systems an IOException
        // carries errno, whose numbers they do not take.
        public static bool IsHeldByAnother(Exception e)
        {
            if (e is IOException)
                return (e.HResult & unchecked((int)0xFFFF0000)) == unchecked((int)0x80070000) && HeldCodes.Contains(e.HResult & 0xFFFF);
            return e is UnauthorizedAccessException && OnWindows;
        }

        // Removes the temporary files beside path that builds killed before they could do so left.
        public static void SweepStale(string path)
        {
            try
            {
                string folder = FolderOf(path);
                string name = Path.GetFileName(path);
                var own = new Regex("^" + Regex.Escape(name) + @"\.[0-9a-f]{32}\.tmp$");
                foreach (string file in Directory.EnumerateFiles(folder, name + ".*.tmp"))
                {
                    if (own.IsMatch(Path.GetFileName(file)) && DateTime.UtcNow - File.GetLastWriteTimeUtc(file) > StaleAfter)
                        TryDelete(file);
                }
            }
            catch (Exception e) when (e is IOException || e is UnauthorizedAccessException)
            {
            }
        }

        // Runs a file operation on path; a refusal becomes WHEELGEN010, which names the folder or
        // file and what would mend it: setting is the property that puts path's folder elsewhere.
        public static void Guarded(string path, string what, string setting, Action action) => Guarded(path, what, setting, () =>
        {
            action();
            return true;
        });

        public static T Guarded<T>(string path, string what, string setting, Func<T> action)
        {
            try
            {
                return action();
            }
            catch (Exception e) when (e is IOException || e is UnauthorizedAccessException)
            {
                throw FailureTexts.FileError(path, what, setting, e);
            }
        }

        // Whether a new file may be made in folder: told by making one and removing it.
        public static bool TakesNewFiles(string folder)
        {
            string probe = TemporaryFor(Path.Combine(folder, "probe"));
            try
            {
                new FileStream(probe, FileMode.CreateNew, FileAccess.Write).Dispose();
                TryDelete(probe);
                return true;
            }
            catch (Exception e) when (e is IOException || e is UnauthorizedAccessException)
            {
                return false;
            }
        }

        // The folder that holds path (the root for the root itself).
        public static string FolderOf(string path)
        {
            string full = Path.GetFullPath(path);
            return Path.GetDirectoryName(full) ?? full;
        }

        public static void TryDelete(string path)
        {
            try
            {
                DeleteIfPresent(path);
            }
            catch (Exception e) when (e is IOException || e is UnauthorizedAccessException)
            {
                // Left to the next build's sweep.
            }
        }

        public static void DeleteIfPresent(string path)
        {
            try
            {
                File.Delete(path);
            }
            catch (DirectoryNotFoundException)
            {
            }
        }
    }
}
