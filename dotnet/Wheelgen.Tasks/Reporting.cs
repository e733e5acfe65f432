using System;
using Microsoft.Build.Utilities;

namespace Wheelgen.Tasks
{
    // The one place where the tasks' failures become MSBuild errors.
    static class Reporting
    {
        // Runs body; a ToolError becomes its coded error against the project file, a cancel ends
        // the task without one, and whatever else goes wrong is still an error against the
        // project (WHEELGEN010, led by unexpected()), not a stack trace.
        public static bool Run(TaskLoggingHelper log, string projectFile, Func<string> unexpected, Func<bool> body)
        {
            try
            {
                return body();
            }
            catch (ToolError e)
            {
                Error(log, projectFile, e.Code, e.Message);
            }
            catch (CancelledError)
            {
            }
            catch (Exception e) when (!(e is OutOfMemoryException))
            {
                Error(log, projectFile, "WHEELGEN010", $"{unexpected()}: {e.GetType().Name}: {e.Message}");
            }
            return false;
        }

        static void Error(TaskLoggingHelper log, string projectFile, string code, string message) =>
            log.LogError(null, code, null, projectFile.Length > 0 ? projectFile : null, 0, 0, 0, 0, message);

        // A coded warning against the project file, for what a build goes on without.
        public static void Warning(TaskLoggingHelper log, string projectFile, string code, string message) =>
            log.LogWarning(null, code, null, projectFile.Length > 0 ? projectFile : null, 0, 0, 0, 0, message);
    }
}
