using System;
using System.Diagnostics;
using System.Reflection;
using System.Threading.Tasks;

namespace Wheelgen.Tasks
{
    // The process a task runs and the build's cancel, which may come on another thread at any
    // moment: before the start, while the process runs, or after it ended. A cancel kills the
    // process and its descendants (a wrapper script's own children hold the pipes too) and
    // completes Cancelled, which wakes whoever waits for the process however it waits.
    sealed class ProcessTree
    {
        // Kills the process and its descendants where this .NET can (Process.Kill(bool), .NET Core 3
        // on), else the process alone.
        static readonly MethodInfo? KillEntireTree = typeof(Process).GetMethod("Kill", new[] { typeof(bool) });

        // The process and the flag are read and written under the lock.
        readonly object gate = new object();
        Process? running;
        bool cancelled;
        readonly TaskCompletionSource<bool> cancelSignal = new TaskCompletionSource<bool>();

        public Task Cancelled => cancelSignal.Task;

        public bool IsCancelled
        {
            get
            {
                lock (gate)
                    return cancelled;
            }
        }

        public void Cancel()
        {
            Process? process;
            lock (gate)
            {
                cancelled = true;
                process = running;
            }
            if (process != null)
                Kill(process);
            cancelSignal.TrySetResult(true);
        }

        public void ThrowIfCancelled()
        {
            if (IsCancelled)
                throw new CancelledError();
        }

        // Takes charge of a process just started; a cancel that came meanwhile kills it at once.
        public Process Adopt(Process process)
        {
            bool cancelledMeanwhile;
            lock (gate)
            {
                running = process;
                cancelledMeanwhile = cancelled;
            }
            if (cancelledMeanwhile)
            {
                Kill(process);
                process.Dispose();
                throw new CancelledError();
            }
            return process;
        }

        // The process ended: a later cancel has nothing to kill.
        public void Release()
        {
            lock (gate)
                running = null;
        }

        static void Kill(Process process)
        {
            try
            {
                if (KillEntireTree != null)
                    KillEntireTree.Invoke(process, new object[] { true });
                else
                    process.Kill();
            }
            catch (Exception)
            {
                // Already ended, or a descendant out of reach: the cancel goes on regardless.
            }
        }
    }
}
