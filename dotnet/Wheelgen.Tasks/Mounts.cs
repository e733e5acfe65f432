using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Reflection;
using System.Runtime.InteropServices;
using System.Text.RegularExpressions;

namespace Wheelgen.Tasks
{
    // The mount that holds a file, from Linux's /proc/self/mountinfo: the advice on a file that may
    // not be started or written depends on how its file system is mounted. Where the table cannot
    // be read (any other system) nothing is known and null is the answer.
    static class Mounts
    {
        public sealed class Mount
        {
            public Mount(string point, string[] options)
            {
                Point = point;
                Options = options;
            }

            public string Point { get; }
            // The per-mount options (rw or ro, noexec, ...) and the file system's own after them.
            public string[] Options { get; }
        }

        // The mount point of the file system mounted noexec that holds path, or null.
        public static string? Noexec(string path)
        {
            var mount = Holding(RealPath(path), Table());
            return mount != null && mount.Options.Contains("noexec") ? mount.Point : null;
        }

        // The mount point of the read-only file system that holds path, or null.
        public static string? ReadOnly(string path)
        {
            var mount = Holding(RealPath(path), Table());
            return mount != null && mount.Options.Contains("ro") ? mount.Point : null;
        }

        static IEnumerable<string> Table()
        {
            if (!RuntimeInformation.IsOSPlatform(OSPlatform.Linux))
                return Array.Empty<string>();
            try
            {
                return File.ReadAllLines("/proc/self/mountinfo");
            }
            catch (Exception e) when (e is IOException || e is UnauthorizedAccessException || e is NotSupportedException)
            {
                return Array.Empty<string>();
            }
        }

        // The mount of the lines of a mountinfo table that holds the absolute path full (its links
        // resolved): the one on the longest point that is full or a folder above it, and of two on
        // one point the later, which hides the earlier.
        public static Mount? Holding(string full, IEnumerable<string> mountinfo)
        {
            Mount? best = null;
            foreach (string line in mountinfo)
            {
                // ID PARENT MAJOR:MINOR ROOT MOUNT-POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER-OPTIONS
                string[] fields = line.Split(' ');
                if (fields.Length < 6)
                    continue;
                string point = Unescape(fields[4]);
                bool inside = point == "/" || full == point || full.StartsWith(point + "/", StringComparison.Ordinal);
                if (inside && (best == null || point.Length >= best.Point.Length))
                {
                    int separator = Array.IndexOf(fields, "-", 6);
                    var options = fields[5].Split(',').AsEnumerable();
                    if (separator > 0 && separator + 3 < fields.Length)
                        options = options.Concat(fields[separator + 3].Split(','));
                    best = new Mount(point, options.ToArray());
                }
            }
            return best;
        }

        // The kernel writes a blank, a tab, a line feed and a backslash in a path as \040, \011,
        // \012 and \134.
        public static string Unescape(string field) =>
            Regex.Replace(field, @"\\([0-7]{3})", m => ((char)Convert.ToInt32(m.Groups[1].Value, 8)).ToString());

        // FileSystemInfo.LinkTarget, .NET 6 on: the text of a symbolic link, null for any other file.
        static readonly PropertyInfo? LinkTarget = typeof(FileSystemInfo).GetProperty("LinkTarget");

        // path with every symbolic link in it followed, as the system follows them to open the file:
        // a mount is matched by the folder the file really lies in. Where this .NET cannot read
        // links, the path as it is written.
        public static string RealPath(string path)
        {
            string full = Path.GetFullPath(path);
            if (LinkTarget == null || Path.DirectorySeparatorChar != '/')
                return full;
            string resolved = "/";
            var rest = new Queue<string>(full.Split(new[] { '/' }, StringSplitOptions.RemoveEmptyEntries));
            for (int links = 0; rest.Count > 0;)
            {
                string part = rest.Dequeue();
                if (part == ".")
                    continue;
                string candidate = part == ".." ? Path.GetDirectoryName(resolved) ?? "/" : Path.Combine(resolved, part);
                string? target = part == ".." ? null : (string?)LinkTarget.GetValue(new FileInfo(candidate));
                // As the kernel does, a circle of links ends after 40 of them.
                if (target == null || ++links > 40)
                {
                    resolved = candidate;
                    continue;
                }
                var after = new Queue<string>(target.Split(new[] { '/' }, StringSplitOptions.RemoveEmptyEntries));
                foreach (string left in rest)
                    after.Enqueue(left);
                rest = after;
                if (target.StartsWith("/", StringComparison.Ordinal))
                    resolved = "/";
            }
            return resolved;
        }
    }
}
