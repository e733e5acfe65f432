using System.IO;
using System.Runtime.InteropServices;

namespace Wheelgen.Tasks
{
    // The systems whose error codes and signal numbers differ where the task reads them.
    enum HostSystem { Posix, Mac, Windows }

    static class HostSystems
    {
        public static readonly HostSystem Current = Path.DirectorySeparatorChar == '\\' ? HostSystem.Windows
            : RuntimeInformation.IsOSPlatform(OSPlatform.OSX) ? HostSystem.Mac : HostSystem.Posix;
    }
}
