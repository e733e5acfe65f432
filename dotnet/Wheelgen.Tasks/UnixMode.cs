using System;
using System.IO;
using System.Reflection;

namespace Wheelgen.Tasks
{
    // The executable bits of a file. netstandard2.0 has no API for them; the .NET that runs MSBuild
    // on Linux and macOS does (File.GetUnixFileMode and SetUnixFileMode, .NET 7 on), so they are
    // found at run time. Where they are missing, nothing can be changed and the caller says so.
    static class UnixMode
    {
        static readonly Type? ModeType = Type.GetType("System.IO.UnixFileMode");
        static readonly MethodInfo? Get = ModeType == null ? null : typeof(File).GetMethod("GetUnixFileMode", new[] { typeof(string) });
        static readonly MethodInfo? Set = ModeType == null ? null : typeof(File).GetMethod("SetUnixFileMode", new[] { typeof(string), ModeType });

        public static bool Available => Get != null && Set != null;

        // Gives execute permission to each of owner, group and others that may read the file. Throws
        // UnauthorizedAccessException where only the file's owner may do that.
        public static void AddExecute(string path)
        {
            if (!Available)
                throw new PlatformNotSupportedException("this .NET cannot change a file's mode");
            int mode = Convert.ToInt32(Invoke(Get!, path));
            const int readBits = 0x124; // r--r--r--
            int wanted = mode | ((mode & readBits) >> 2);
            if (wanted != mode)
                Invoke(Set!, path, Enum.ToObject(ModeType!, wanted));
        }

        static object? Invoke(MethodInfo method, params object[] arguments)
        {
            try
            {
                return method.Invoke(null, arguments);
            }
            catch (TargetInvocationException e) when (e.InnerException != null)
            {
                throw e.InnerException;
            }
        }
    }
}
