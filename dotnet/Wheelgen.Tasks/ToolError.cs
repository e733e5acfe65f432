using System;

namespace Wheelgen.Tasks
{
    // A failure the task reports as the coded MSBuild error Code, against the user's project file.
    sealed class ToolError : Exception
    {
        public ToolError(string code, string message) : base(message) => Code = code;

        public string Code { get; }
    }

    // The build was cancelled: the task ends and reports nothing (MSBuild reports the cancel).
    sealed class CancelledError : Exception
    {
    }
}
