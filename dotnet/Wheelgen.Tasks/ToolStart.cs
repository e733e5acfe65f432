using System;
using System.ComponentModel;
using System.Diagnostics;
using System.IO;
using System.Linq;
using System.Text;
using System.Text.RegularExpressions;

namespace Wheelgen.Tasks
{
    // Checks the wheelgen to run and starts it, with the count as its one argument and no shell.
    // The package's own wheelgen is made executable when NuGet unpacked it without the permission,
    // or copied to PrivateToolDirectory where this user may not change it.
    sealed class ToolStart
    {
        readonly string count;
        readonly bool packaged;
        readonly string privateToolDirectory;
        readonly ProcessTree tree;

        public ToolStart(string count, bool packaged, string privateToolDirectory, ProcessTree tree)
        {
            this.count = count;
            this.packaged = packaged;
            this.privateToolDirectory = privateToolDirectory;
            this.tree = tree;
        }

        // The executable to start: the file named, checked.
        public static string Check(string toolPath)
        {
            if (Directory.Exists(toolPath))
                throw FailureTexts.ToolIsFolder(toolPath);
            if (!File.Exists(toolPath))
                throw FailureTexts.NoTool(toolPath);
            return toolPath;
        }

        public Process Start(string tool)
        {
            var process = TryStart(tool);
            if (process != null)
                return process;
            string? noexec = NoexecMount(tool);
            if (!packaged)
                throw noexec != null ? FailureTexts.UserToolOnNoexec(tool, noexec) : FailureTexts.UserToolNotExecutable(tool);
            if (noexec != null)
                throw FailureTexts.NoexecCache(tool, noexec);
            string runnable = MakeRunnable(tool);
            process = TryStart(runnable);
            if (process != null)
                return process;
            // The mode allowed it and the start was still refused: the file is another user's, with
            // no permission for this one. A private copy needs it readable.
            if (runnable == tool && privateToolDirectory.Length > 0)
            {
                runnable = PrivateCopy(tool);
                process = TryStart(runnable);
                if (process != null)
                    return process;
            }
            noexec = NoexecMount(runnable);
            if (noexec != null)
                throw FailureTexts.PrivateCopyOnNoexec(runnable, noexec);
            throw FailureTexts.NotRunnable(tool, "permission denied");
        }

        // The process started, or null when the start was refused for want of permission.
        Process? TryStart(string tool)
        {
            var start = new ProcessStartInfo(tool, CommandLine.Quote(count))
            {
                UseShellExecute = false,
                RedirectStandardInput = true,
                RedirectStandardOutput = true,
                RedirectStandardError = true,
                CreateNoWindow = true,
                StandardErrorEncoding = Encoding.UTF8,
            };
            tree.ThrowIfCancelled();
            Process process;
            try
            {
                process = Process.Start(start) ?? throw FailureTexts.NotStarted(tool, "no process");
            }
            catch (Win32Exception e) when (IsPermissionDenied(e))
            {
                return null;
            }
            catch (Win32Exception e) when (e.NativeErrorCode == 8 || e.NativeErrorCode == 193)
            {
                // ENOEXEC, ERROR_BAD_EXE_FORMAT: a program for another system or processor.
                throw FailureTexts.ForeignProgram(tool, e.Message);
            }
            catch (Win32Exception e)
            {
                throw FailureTexts.NotStarted(tool, e.Message);
            }
            return tree.Adopt(process);
        }

        static bool IsPermissionDenied(Win32Exception e) => e.NativeErrorCode == 13 && Path.DirectorySeparatorChar == '/';

        // The mount point of the file system mounted noexec that holds path, or null (also where the
        // mount table cannot be read: Linux alone has /proc/self/mountinfo).
        static string? NoexecMount(string path)
        {
            string full = Path.GetFullPath(path);
            string? best = null;
            bool noexec = false;
            try
            {
                foreach (string line in File.ReadLines("/proc/self/mountinfo"))
                {
                    // ID PARENT MAJOR:MINOR ROOT MOUNT-POINT OPTIONS ...; blanks in the point as \040.
                    string[] fields = line.Split(' ');
                    if (fields.Length < 6)
                        continue;
                    string point = Regex.Replace(fields[4], @"\\([0-7]{3})", m => ((char)Convert.ToInt32(m.Groups[1].Value, 8)).ToString());
                    bool inside = point == "/" || full == point || full.StartsWith(point + "/", StringComparison.Ordinal);
                    // The later of two mounts on one point hides the earlier.
                    if (inside && (best == null || point.Length >= best.Length))
                    {
                        best = point;
                        noexec = fields[5].Split(',').Contains("noexec");
                    }
                }
            }
            catch (Exception e) when (e is IOException || e is UnauthorizedAccessException || e is NotSupportedException)
            {
                return null;
            }
            return noexec ? best : null;
        }

        // NuGet unpacks the package's wheelgen executable for its owner only. The owner may add the
        // permission for everyone; another user (a build as USER app over a cache restored by root)
        // may not, and gets a copy of its own beside the project's intermediate files instead.
        string MakeRunnable(string tool)
        {
            try
            {
                UnixMode.AddExecute(tool);
                return tool;
            }
            catch (Exception e) when (e is UnauthorizedAccessException || e is IOException || e is PlatformNotSupportedException)
            {
                if (privateToolDirectory.Length == 0 || !UnixMode.Available)
                    throw FailureTexts.NotRunnable(tool, e.Message);
            }
            return PrivateCopy(tool);
        }

        string PrivateCopy(string tool)
        {
            string copy = Path.Combine(privateToolDirectory, Path.GetFileName(tool));
            try
            {
                Directory.CreateDirectory(privateToolDirectory);
                FileOperations.SweepStale(copy);
                string temporary = FileOperations.TemporaryFor(copy);
                try
                {
                    File.Copy(tool, temporary);
                    UnixMode.AddExecute(temporary);
                    FileOperations.Replace(temporary, copy);
                }
                finally
                {
                    FileOperations.TryDelete(temporary);
                }
                return copy;
            }
            catch (Exception e) when (e is UnauthorizedAccessException || e is IOException)
            {
                throw FailureTexts.NotRunnable(tool, e.Message);
            }
        }
    }
}
