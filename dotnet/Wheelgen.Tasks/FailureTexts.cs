using System;
using System.IO;
using System.Linq;
using System.Text.RegularExpressions;

namespace Wheelgen.Tasks
{
    // The words of every failure the task reports: what went wrong, with the path it concerns, and
    // what the user can do about it.
    static class FailureTexts
    {
        // A shared library that the dynamic loader cannot find, as glibc's and musl's loaders say it.
        static readonly Regex MissingLibrary = new Regex(
            @"error while loading shared libraries: (?<name>[^:\s]+): cannot open shared object file|Error loading shared library (?<name>[^:\s]+): No such file");
        const int StatusDllNotFound = unchecked((int)0xC0000135);

        // wheelgen ran and ended with exitCode, errors being the start of its standard error and
        // more the number of characters past it.
        public static ToolError Failure(string tool, string count, int exitCode, string errors, long more)
        {
            var lines = errors.Split('\n').Select(line => line.Trim()).Where(line => line.Length > 0).ToArray();
            var missing = MissingLibrary.Match(errors);
            if (missing.Success)
            {
                string name = missing.Groups["name"].Value;
                string hint = name.StartsWith("libgmp.", StringComparison.Ordinal)
                    ? " (the GMP library: package libgmp10 on Debian and Ubuntu, gmp on Alpine and Fedora)" : "";
                return new ToolError("WHEELGEN006",
                    $"{tool} cannot start: the shared library {name} is missing. Install it{hint}, or set WheelgenPath to a wheelgen that does not need it.");
            }
            if (exitCode == StatusDllNotFound)
                return new ToolError("WHEELGEN006",
                    $"{tool} cannot start: a DLL it needs is missing. Put the DLLs it was built with beside it, or set WheelgenPath to a wheelgen that does not need them.");
            if (lines.Length == 0)
                return new ToolError("WHEELGEN001", $"wheelgen {count} failed with exit status {exitCode}{Signals.Explain(exitCode, HostSystems.Current)} and no message");
            string text = string.Join(" ", lines);
            if (more > 0)
                text += $" [and {more:N0} more characters on its standard error]";
            return new ToolError("WHEELGEN001", text);
        }

        public static ToolError NotATable(string tool, string count, string fault) => new ToolError("WHEELGEN005",
            $"{tool} printed no wheel table for the count {count}: {fault}. WheelgenPath must name wheelgen itself.");

        public static ToolError TooLarge(string count, long gaps, long largestCompilable, long largestArray, double compilerBytesPerGap)
        {
            double gigabytes = gaps * compilerBytesPerGap / 1e9;
            string why = gaps > largestArray
                ? $"more than the {largestArray:N0} elements a .NET array holds, so no C# program can take it"
                : $"the C# compiler would need about {gigabytes:N0} GB of memory for it (some 1 kB per element), and compiles at most some {largestCompilable:N0} on a usual machine";
            string optIn = gaps > largestArray ? "" : " Set WheelgenAllowLargeTable to true to try anyway.";
            return new ToolError("WHEELGEN004",
                $"the table of wheelgen {count} holds {gaps:N0} gaps: {why}. No table was written; choose a smaller WheelgenCount.{optIn}");
        }

        public static ToolError NoPackagedTool(string tool, string rid, string toolsDirectory, string[] shipped) => shipped.Length > 0
            ? new ToolError("WHEELGEN002",
                $"Wheelgen.Tools carries no wheelgen for {rid} (no {tool}); it has one for: {string.Join(", ", shipped)}. "
                + "Set WheelgenToolsOs and WheelgenToolsCpu to one of those this machine runs, or WheelgenPath to a wheelgen built for this machine.")
            : new ToolError("WHEELGEN002",
                $"this copy of Wheelgen.Tools carries no wheelgen executable at all (nothing in {toolsDirectory}); set WheelgenPath to a wheelgen built for this machine.");

        public static ToolError NoTool(string path) => new ToolError("WHEELGEN002", $"WheelgenPath names no file: {path}");

        public static ToolError ToolIsFolder(string path) => new ToolError("WHEELGEN002", $"WheelgenPath names a directory, not a wheelgen executable: {path}");

        public static ToolError UserToolNotExecutable(string tool) => new ToolError("WHEELGEN002",
            $"WheelgenPath names a file that is not executable: {tool}. Make it executable (chmod +x) or name wheelgen itself.");

        public static ToolError UserToolOnNoexec(string tool, string mount) => new ToolError("WHEELGEN002",
            $"WheelgenPath names a file on a file system mounted noexec ({mount}), from which no program may be started: {tool}. Put wheelgen on another file system, or set WheelgenPath to one there.");

        public static ToolError ForeignProgram(string tool, string reason) => new ToolError("WHEELGEN002",
            $"{tool} is not a program this machine can run ({reason}). Set WheelgenToolsOs and WheelgenToolsCpu to this machine's, or WheelgenPath to a wheelgen built for it.");

        // The start of a script failed for a missing file: its #! line names an interpreter that
        // does not exist, often because the line ends in a carriage return. Null for a file
        // without such a line.
        public static ToolError? NoInterpreter(string tool, string firstLine)
        {
            if (!firstLine.StartsWith("#!", StringComparison.Ordinal))
                return null;
            string interpreter = firstLine.Substring(2).TrimStart(' ', '\t').Split(' ', '\t')[0];
            if (interpreter.EndsWith("\r", StringComparison.Ordinal))
                return new ToolError("WHEELGEN002",
                    $"{tool} could not be started: its first line, \"{firstLine.TrimEnd('\r')}\", ends in a carriage return (the script was saved with Windows line ends), "
                    + $"so the system looks for an interpreter named \"{interpreter.TrimEnd('\r')}\" and a carriage return, which does not exist. Save the script with Unix line ends (LF).");
            return new ToolError("WHEELGEN002",
                $"{tool} could not be started: the interpreter that its first line names, {interpreter}, does not exist. Install it, or correct the line.");
        }

        public static ToolError NotStarted(string tool, string reason) => new ToolError("WHEELGEN002", $"{tool} could not be started: {reason}");

        public static ToolError NoexecCache(string tool, string mount) => new ToolError("WHEELGEN009",
            $"the package's wheelgen lies in a package cache on a file system mounted noexec ({mount}), from which no program may be started: {tool}. "
            + "Restore into a package folder on another file system (the environment variable NUGET_PACKAGES), or set WheelgenPath to a wheelgen there.");

        public static ToolError PrivateCopyOnNoexec(string copy, string mount) => new ToolError("WHEELGEN009",
            $"the private copy of the package's wheelgen lies on a file system mounted noexec ({mount}), from which no program may be started: {copy}. "
            + "Build with the intermediate folder (BaseIntermediateOutputPath) on another file system, or set WheelgenPath to a wheelgen there.");

        public static ToolError NotRunnable(string tool, string reason) => new ToolError("WHEELGEN009",
            $"the package's wheelgen is not executable and could not be made so ({reason}): {tool}. "
            + $"Run `chmod a+x {tool}` as the owner of the package cache, or restore the packages as the user who builds.");

        // The properties that put the package's files elsewhere: the table, and the stamp, the
        // record and the size beside the other intermediate files.
        public const string TableSetting = "WheelgenOutputPath";
        public const string IntermediateSetting = "IntermediateOutputPath";

        // A file operation on path, described as what, was refused with e; setting puts path's
        // folder elsewhere. The text names what refused it: a file where a folder should be, a
        // file system mounted read-only, the file itself (immutable, or read-only on Windows) when
        // its folder takes new files, else the folder.
        public static ToolError FileError(string path, string what, string setting, Exception e)
        {
            string full = Path.GetFullPath(path);
            string folder = Directory.Exists(full) ? full : FileOperations.FolderOf(full);
            for (string? above = Path.GetDirectoryName(full); above != null; above = Path.GetDirectoryName(above))
            {
                if (File.Exists(above))
                    return new ToolError("WHEELGEN010",
                        $"cannot {what} in {Path.GetDirectoryName(full)}: {above} is a file, not a folder. Set {setting} to a folder, or move the file away.");
            }
            string? readOnly = Mounts.ReadOnly(folder);
            if (readOnly != null || IsReadOnlyFileSystem(e))
                return new ToolError("WHEELGEN010",
                    $"cannot {what} in {folder}: the file system there{(readOnly != null ? $" ({readOnly})" : "")} is mounted read-only. Set {setting} to a folder on a writable file system.");
            if (File.Exists(full) && FileOperations.TakesNewFiles(folder))
                return new ToolError("WHEELGEN010",
                    $"cannot {what}: the file {full} refuses it ({e.Message}), and its folder does not. "
                    + $"Make the file writable (chattr -i for an immutable one, or clear its read-only attribute on Windows), or remove it.");
            return new ToolError("WHEELGEN010",
                $"cannot {what} in {folder} ({e.Message}): the folder is read-only for this user or immutable. "
                + $"Make it writable (chmod u+w, or chattr -i for an immutable one), or set {setting} to a writable folder.");
        }

        // EROFS, which an IOException on a POSIX system carries as its HResult.
        static bool IsReadOnlyFileSystem(Exception e) => Path.DirectorySeparatorChar == '/' && e is IOException && e.HResult == 30;
    }
}
