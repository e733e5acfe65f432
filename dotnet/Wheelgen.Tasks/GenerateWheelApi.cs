using System;
using System.IO;
using Microsoft.Build.Framework;
using Task = Microsoft.Build.Utilities.Task;

namespace Wheelgen.Tasks
{
    // Writes the public half of VelmoraTable (ApiHalf) to HalfFile, with the members that the
    // project's compile references allow, and warns about each member it leaves out. It runs on
    // every build, since a reference may change without any file of the project's changing, and
    // rewrites the file only when its text changes, so that an unchanged build compiles nothing.
    public sealed class GenerateWheelApi : Task
    {
        [Required] public string HalfFile { get; set; } = "";
        // The compiler's references, @(ReferencePath).
        public ITaskItem[] References { get; set; } = Array.Empty<ITaskItem>();
        public string TargetFramework { get; set; } = "";
        public string TargetFrameworkIdentifier { get; set; } = "";
        public string TargetFrameworkVersion { get; set; } = "";
        public string ProjectFile { get; set; } = "";

        // The version of this package, which the half's [GeneratedCode] names: the task assembly's,
        // which the package's build sets to the release's.
        static readonly Version ToolsVersion = typeof(GenerateWheelApi).Assembly.GetName().Version ?? new Version(0, 0, 0);

        public override bool Execute() => Reporting.Run(Log, ProjectFile, () => $"the half {HalfFile} could not be generated", () =>
        {
            var members = Choose();
            string text = ApiHalf.Text(members, ApiReferences.Show(ToolsVersion));
            FileOperations.Guarded(HalfFile, "write the table's public half", FailureTexts.TableSetting, () =>
            {
                Directory.CreateDirectory(FileOperations.FolderOf(HalfFile));
                FileOperations.WriteWhenDifferent(HalfFile, text);
            });
            return true;
        });

        ApiHalf.Members Choose()
        {
            bool spans = ApiReferences.HasSpans(TargetFrameworkIdentifier, TargetFrameworkVersion, References);
            var wheel = ApiReferences.WheelVersion(References);
            bool wheelFits = wheel != null && wheel >= ApiReferences.WheelNeeded;
            if (!spans)
            {
                string without = wheel != null ? "Period, BasePrimes and Wheel" : "Period and BasePrimes";
                Reporting.Warning(Log, ProjectFile, "WHEELGEN011",
                    $"the target framework {TargetFramework} has no System.ReadOnlySpan<int> (.NET Framework and .NET Standard 2.0 get it from the System.Memory package), "
                    + $"so the generated half of VelmoraTable leaves out {without}. Reference System.Memory to have them, or set WheelgenApi to false and write the half yourself.");
            }
            else if (wheel != null && !wheelFits)
            {
                Reporting.Warning(Log, ProjectFile, "WHEELGEN012",
                    $"this project references Wheelgen.Wheel {ApiReferences.Show(wheel)}, and the Wheel property that Wheelgen.Tools {ApiReferences.Show(ToolsVersion)} generates "
                    + $"needs Wheelgen.Wheel {ApiReferences.Show(ApiReferences.WheelNeeded)} or later, so VelmoraTable has no Wheel property. "
                    + $"Reference Wheelgen.Wheel {ApiReferences.Show(ApiReferences.WheelNeeded)} or later.");
            }
            return new ApiHalf.Members { Spans = spans, Wheel = spans && wheelFits };
        }
    }
}
