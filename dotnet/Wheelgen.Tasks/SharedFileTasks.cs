using System;
using System.IO;
using Microsoft.Build.Framework;
using Task = Microsoft.Build.Utilities.Task;

namespace Wheelgen.Tasks
{
    // Sets File to Lines (each ended by a line feed), only when it holds something else, so that
    // an unchanged file keeps its time. Unlike WriteLinesToFile it never shares a half-written file
    // with a concurrent build of the same project: the text goes to a temporary file that is moved
    // over File, and on Windows a move that another build's open file refuses is retried
    // (FileOperations).
    public sealed class UpdateFile : Task
    {
        [Required] public string File { get; set; } = "";
        public string[] Lines { get; set; } = Array.Empty<string>();
        public string ProjectFile { get; set; } = "";

        public override bool Execute() => Reporting.Run(Log, ProjectFile, () => $"{File} could not be written", () =>
        {
            string text = string.Concat(Array.ConvertAll(Lines, line => line + "\n"));
            FileOperations.Guarded(File, "write " + Path.GetFileName(File), FailureTexts.IntermediateSetting, () =>
            {
                Directory.CreateDirectory(FileOperations.FolderOf(File));
                FileOperations.WriteWhenDifferent(File, text);
            });
            return true;
        });
    }

    // The lines of File, none where there is no such file. The file is read as UpdateFile's
    // moves need it: open to replacement, and retried while a move holds it on Windows.
    public sealed class ReadSharedFile : Task
    {
        [Required] public string File { get; set; } = "";
        public string ProjectFile { get; set; } = "";

        [Output] public string[] Lines { get; set; } = Array.Empty<string>();

        public override bool Execute() => Reporting.Run(Log, ProjectFile, () => $"{File} could not be read", () =>
        {
            string? text = FileOperations.Guarded(File, "read " + Path.GetFileName(File), FailureTexts.IntermediateSetting, () => FileOperations.ReadShared(File));
            Lines = text == null ? Array.Empty<string>() : text.Split(new[] { '\r', '\n' }, StringSplitOptions.RemoveEmptyEntries);
            return true;
        });
    }
}
