using System;
using System.ComponentModel;
using System.Diagnostics;
using System.IO;
using System.Linq;
using System.Text;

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

        // The executable to start: the file named, checked. For the package's own, whose folder
        // toolsDirectory/<rid>/ is missing, the refusal lists the runtimes the package has.
        public static string Check(string toolPath, bool packaged, string toolsDirectory, string rid)
        {
            if (Directory.Exists(toolPath))
                throw FailureTexts.ToolIsFolder(toolPath);
            if (File.Exists(toolPath))
                return toolPath;
            if (packaged && toolsDirectory.Length > 0)
                throw FailureTexts.NoPackagedTool(toolPath, rid, toolsDirectory, Shipped(toolsDirectory));
            throw FailureTexts.NoTool(toolPath);
        }

        // The runtimes whose folder in toolsDirectory holds a wheelgen, in order of their names.
        static string[] Shipped(string toolsDirectory)
        {
            try
            {
                var rids = Directory.GetDirectories(toolsDirectory)
                    .Where(folder => File.Exists(Path.Combine(folder, "wheelgen")) || File.Exists(Path.Combine(folder, "wheelgen.exe")))
                    .Select(folder => Path.GetFileName(folder))
                    .ToArray();
                Array.Sort(rids, StringComparer.Ordinal);
                return rids;
            }
            catch (Exception e) when (e is IOException || e is UnauthorizedAccessException)
            {
                return Array.Empty<string>();
            }
        }

        public Process Start(string tool)
        {
            var process = TryStart(tool);
            if (process != null)
                return process;
            string? noexec = Mounts.Noexec(tool);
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
            noexec = Mounts.Noexec(runnable);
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
            catch (Win32Exception e) when (Refusal(e.NativeErrorCode, HostSystems.Current) == StartRefusal.PermissionDenied)
            {
                return null;
            }
            catch (Win32Exception e) when (Refusal(e.NativeErrorCode, HostSystems.Current) == StartRefusal.ForeignProgram)
            {
                throw FailureTexts.ForeignProgram(tool, e.Message);
            }
            catch (Win32Exception e) when (Refusal(e.NativeErrorCode, HostSystems.Current) == StartRefusal.NoSuchFile)
            {
                // The file is there (Check saw it): what is missing is the interpreter of a script.
                throw FailureTexts.NoInterpreter(tool, FirstLine(tool)) ?? FailureTexts.NotStarted(tool, e.Message);
            }
            catch (Win32Exception e)
            {
                throw FailureTexts.NotStarted(tool, e.Message);
            }
            return tree.Adopt(process);
        }

        public enum StartRefusal { Other, PermissionDenied, ForeignProgram, NoSuchFile }

        // What the error code of a refused start means on the system. POSIX: EACCES (13), ENOEXEC
        // (8: a format the kernel does not run), ENOENT (2); macOS adds EBADARCH (86: a Mach-O
        // file for another processor, as an x64 program on Apple silicon without Rosetta). Windows:
        // ERROR_BAD_EXE_FORMAT (193) and ERROR_EXE_MACHINE_TYPE_MISMATCH (216).
        public static StartRefusal Refusal(int code, HostSystem system)
        {
            if (system == HostSystem.Windows)
                return code == 193 || code == 216 ? StartRefusal.ForeignProgram : StartRefusal.Other;
            if (code == 8 || (code == 86 && system == HostSystem.Mac))
                return StartRefusal.ForeignProgram;
            return code == 13 ? StartRefusal.PermissionDenied : code == 2 ? StartRefusal.NoSuchFile : StartRefusal.Other;
        }

        // The file's first line as bytes read as Latin-1 (a carriage return kept), or "" where it
        // cannot be read.
        static string FirstLine(string path)
        {
            try
            {
                var buffer = new byte[256];
                int read;
                using (var file = File.OpenRead(path))
                    read = file.Read(buffer, 0, buffer.Length);
                int end = Array.IndexOf(buffer, (byte)'\n', 0, read);
                return Encoding.GetEncoding("ISO-8859-1").GetString(buffer, 0, end < 0 ? read : end);
            }
            catch (Exception e) when (e is IOException || e is UnauthorizedAccessException)
            {
                return "";
            }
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
