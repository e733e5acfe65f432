using System;
using System.Collections.Generic;
using System.Linq;
using System.Text.RegularExpressions;
using Microsoft.Build.Framework;

namespace Wheelgen.Tasks
{
    // What a project's compile references (ReferencePath, as the compiler gets them) allow the
    // generated half: whether System.ReadOnlySpan<T> is there, and which Wheelgen.Wheel, if any.
    // They are read from what the compiler sees, not from the package references, so that a
    // library reached through another project or named by its path counts as well.
    static class ApiReferences
    {
        // The oldest Wheelgen.Wheel that the half's Wheel property compiles against: the first with
        // the constructor Wheel(ReadOnlySpan<int> period, long firstNumber).
        public static readonly Version WheelNeeded = new Version(0, 4, 0);

        // Spans are part of .NET Core from 2.1 and of .NET Standard from 2.1; .NET Framework and
        // .NET Standard 2.0 have them from the System.Memory package alone.
        public static bool HasSpans(string frameworkIdentifier, string frameworkVersion, IEnumerable<ITaskItem> references)
        {
            var version = ParseVersion(frameworkVersion.TrimStart('v', 'V'));
            bool builtIn = (frameworkIdentifier == ".NETCoreApp" || frameworkIdentifier == ".NETStandard")
                && version != null && version >= new Version(2, 1);
            return builtIn || references.Any(r => NameOf(r) == "System.Memory");
        }

        // The version of the Wheelgen.Wheel referenced, or null where there is none: the package's
        // version where it came from a package, else the assembly's.
        public static Version? WheelVersion(IEnumerable<ITaskItem> references)
        {
            var wheel = references.FirstOrDefault(r => NameOf(r) == "Wheelgen.Wheel");
            if (wheel == null)
                return null;
            var version = ParseVersion(wheel.GetMetadata("NuGetPackageVersion"));
            if (version != null)
                return version;
            var fusion = Regex.Match(wheel.GetMetadata("FusionName"), @"Version=([0-9.]+)");
            // An assembly whose version cannot be read counts as the oldest there is.
            return (fusion.Success ? ParseVersion(fusion.Groups[1].Value) : null) ?? new Version(0, 0, 0);
        }

        // The assembly name of a reference: its file's name without the extension.
        static string NameOf(ITaskItem reference) => reference.GetMetadata("Filename");

        // The first three numbers of a version (0.4.0 of "0.4.0.0" or "0.4.0-rc.1"), or null.
        public static Version? ParseVersion(string text)
        {
            var match = Regex.Match(text.Trim(), @"^(\d{1,9})(?:\.(\d{1,9}))?(?:\.(\d{1,9}))?");
            if (!match.Success)
                return null;
            int Part(int group) => match.Groups[group].Success ? int.Parse(match.Groups[group].Value, System.Globalization.CultureInfo.InvariantCulture) : 0;
            return new Version(Part(1), Part(2), Part(3));
        }

        // A version as people write it: three numbers.
        public static string Show(Version version) => $"{version.Major}.{version.Minor}.{Math.Max(version.Build, 0)}";
    }
}
