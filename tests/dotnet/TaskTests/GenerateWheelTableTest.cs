using System;
using System.Collections;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Threading;
using Microsoft.Build.Framework;
using Wheelgen.Tasks;
using Xunit;

namespace TaskTests
{
    // The task driven as MSBuild drives it, with an engine that keeps what the task logs, over
    // scripts that stand for wheelgen.
    public sealed class GenerateWheelTableTest : IDisposable
    {
        readonly string folder = Path.Combine(Path.GetTempPath(), "wheelgen-task-" + Guid.NewGuid().ToString("N"));

        public GenerateWheelTableTest() => Directory.CreateDirectory(folder);

        public void Dispose() => Directory.Delete(folder, true);

        sealed class Engine : IBuildEngine
        {
            public readonly List<BuildErrorEventArgs> Errors = new List<BuildErrorEventArgs>();
            public bool ContinueOnError => false;
            public int LineNumberOfTaskNode => 0;
            public int ColumnNumberOfTaskNode => 0;
            public string ProjectFileOfTaskNode => "App.csproj";
            public bool BuildProjectFile(string projectFileName, string[] targetNames, IDictionary globalProperties, IDictionary targetOutputs) => false;
            public void LogCustomEvent(CustomBuildEventArgs e) { }
            public void LogErrorEvent(BuildErrorEventArgs e) => Errors.Add(e);
            public void LogMessageEvent(BuildMessageEventArgs e) { }
            public void LogWarningEvent(BuildWarningEventArgs e) { }
        }

        string Script(string name, string body) => Executable(name, "#!/bin/sh\n" + body + "\n");

        string Executable(string name, string text)
        {
            string path = Path.Combine(folder, name);
            File.WriteAllText(path, text);
            if (!OperatingSystem.IsWindows())
                File.SetUnixFileMode(path, UnixFileMode.UserRead | UnixFileMode.UserWrite | UnixFileMode.UserExecute);
            return path;
        }

        const string Count3 = TaskTests.Count3.Text;

        // A script that prints count 3's table once the file go exists, after it made started.
        string WaitingPrinter(string started, string go)
        {
            string text = Path.Combine(folder, "count3.txt");
            File.WriteAllText(text, Count3);
            return Script("waits", $"touch '{started}'\nwhile [ ! -e '{go}' ]; do sleep 0.02; done\ncat '{text}'");
        }

        static void WaitFor(string path)
        {
            for (int i = 0; i < 1000 && !File.Exists(path); i++)
                Thread.Sleep(10);
            Assert.True(File.Exists(path), $"no {path}");
        }

        GenerateWheelTable Task(string tool, Engine engine) => new GenerateWheelTable
        {
            BuildEngine = engine,
            Count = "3",
            ToolPath = tool,
            TableFile = Path.Combine(folder, "obj", "VelmoraTable.g.cs"),
            GapsFile = Path.Combine(folder, "obj", "VelmoraTable.wheelgen.gaps"),
            ProjectFile = Path.Combine(folder, "App.csproj"),
        };

        [Fact]
        public void ACancelBeforeTheStartIsKept()
        {
            string marker = Path.Combine(folder, "started");
            var engine = new Engine();
            var task = Task(Script("marks", $"touch '{marker}'"), engine);
            task.Cancel();
            Assert.False(task.Execute());
            Assert.Empty(engine.Errors);
            Thread.Sleep(200);
            Assert.False(File.Exists(marker), "the cancelled task started the executable");
        }

        [Fact]
        public void ACancelWhileAChildHoldsThePipeReturnsAtOnce()
        {
            string pid = Path.Combine(folder, "child.pid");
            var engine = new Engine();
            var task = Task(Script("holds", $"sleep 60 &\necho $! >'{pid}'\nwait"), engine);
            var canceller = new Thread(() =>
            {
                for (int i = 0; i < 300 && !File.Exists(pid); i++)
                    Thread.Sleep(20);
                Thread.Sleep(100);
                task.Cancel();
            });
            var clock = Stopwatch.StartNew();
            canceller.Start();
            Assert.False(task.Execute());
            clock.Stop();
            canceller.Join();
            Assert.Empty(engine.Errors);
            Assert.True(clock.Elapsed < TimeSpan.FromSeconds(10), $"Execute returned after {clock.Elapsed}");
            int child = int.Parse(File.ReadAllText(pid).Trim());
            Thread.Sleep(200);
            string stat = Path.Combine("/proc", child.ToString(), "stat");
            Assert.True(!File.Exists(stat) || File.ReadAllText(stat).Split(") ")[1].StartsWith('Z'), "the script's child outlived the cancel");
        }

        // While wheelgen runs the old table stays as it was, for a concurrent build that compiles
        // it; the new one replaces it whole.
        [Fact]
        public void TheOldTableStaysUntilTheNewOneReplacesIt()
        {
            string started = Path.Combine(folder, "started"), go = Path.Combine(folder, "go");
            var engine = new Engine();
            var task = Task(WaitingPrinter(started, go), engine);
            Directory.CreateDirectory(Path.GetDirectoryName(task.TableFile)!);
            File.WriteAllText(task.TableFile, "// the old table\n");
            File.WriteAllText(task.GapsFile, "2\n");
            bool result = false;
            var run = new Thread(() => result = task.Execute());
            run.Start();
            WaitFor(started);
            Assert.Equal("// the old table\n", File.ReadAllText(task.TableFile));
            Assert.Equal("2\n", File.ReadAllText(task.GapsFile));
            File.WriteAllText(go, "");
            run.Join();
            Assert.True(result, string.Join("\n", engine.Errors.ConvertAll(e => e.Message)));
            Assert.EndsWith(Count3, File.ReadAllText(task.TableFile));
            Assert.Equal("8\n", File.ReadAllText(task.GapsFile));
        }

        // A failed run writes no table and leaves the old one.
        [Fact]
        public void AFailedRunLeavesTheOldTable()
        {
            var engine = new Engine();
            var task = Task(Script("fails", "echo 'wheelgen: no' >&2\nexit 1"), engine);
            Directory.CreateDirectory(Path.GetDirectoryName(task.TableFile)!);
            File.WriteAllText(task.TableFile, "// the old table\n");
            Assert.False(task.Execute());
            Assert.Equal("WHEELGEN001", Assert.Single(engine.Errors).Code);
            Assert.Equal("// the old table\n", File.ReadAllText(task.TableFile));
            Assert.Equal(new[] { task.TableFile }, Directory.GetFiles(Path.GetDirectoryName(task.TableFile)!));
        }

        // A process outside wheelgen's tree (started by a script's subshell, which ended) holds the
        // pipes after the cancel killed the tree: the cancel itself wakes Execute.
        [Fact]
        public void ACancelWakesTheWaitWhileAnOrphanHoldsThePipes()
        {
            string pid = Path.Combine(folder, "orphan.pid");
            var engine = new Engine();
            var task = Task(Script("orphans", $"( sleep 60 & echo $! >'{pid}' )\nsleep 60"), engine);
            var canceller = new Thread(() =>
            {
                WaitFor(pid);
                Thread.Sleep(100);
                task.Cancel();
            });
            var clock = Stopwatch.StartNew();
            canceller.Start();
            bool result = task.Execute();
            clock.Stop();
            canceller.Join();
            int orphan = int.Parse(File.ReadAllText(pid).Trim());
            try
            {
                Assert.False(result);
                Assert.Empty(engine.Errors);
                Assert.True(clock.Elapsed < TimeSpan.FromSeconds(30), $"Execute returned after {clock.Elapsed}, when the orphan ended");
            }
            finally
            {
                try
                {
                    Process.GetProcessById(orphan).Kill();
                }
                catch (ArgumentException)
                {
                }
            }
        }

        // What no coded failure foresaw is still an error against the project, WHEELGEN010: here a
        // path that no file system takes.
        [Fact]
        public void AnUnexpectedFailureIsCodedWheelgen010()
        {
            var engine = new Engine();
            var task = Task(Script("never", "exit 0"), engine);
            task.TableFile = "";
            Assert.False(task.Execute());
            var update = new UpdateFile { BuildEngine = engine, File = "", Lines = new[] { "x" }, ProjectFile = task.ProjectFile };
            Assert.False(update.Execute());
            Assert.Equal(2, engine.Errors.Count);
            foreach (var error in engine.Errors)
            {
                Assert.Equal("WHEELGEN010", error.Code);
                Assert.Equal(task.ProjectFile, error.File);
            }
        }

        // The executable given | WHEELGEN code | the start of the message after the tool's path
        // (or the whole message for the status lines).
        public static TheoryData<string, string, string, string> Failures() => new TheoryData<string, string, string, string>
        {
            { "crlf", "#!/bin/sh\r\necho hi\r\n", "WHEELGEN002",
                " could not be started: its first line, \"#!/bin/sh\", ends in a carriage return (the script was saved with Windows line ends), so the system looks for an interpreter named \"/bin/sh\" and a carriage return" },
            { "missing-interpreter", "#!/no/such/shell -e\necho hi\n", "WHEELGEN002",
                " could not be started: the interpreter that its first line names, /no/such/shell, does not exist." },
            { "killed", "#!/bin/sh\nkill -9 $$\n", "WHEELGEN001",
                "wheelgen 3 failed with exit status 137 (128 + 9: SIGKILL, which the kernel's out-of-memory killer sends) and no message" },
            { "crashed", "#!/bin/sh\nkill -SEGV $$\n", "WHEELGEN001",
                "wheelgen 3 failed with exit status 139 (128 + 11: SIGSEGV: it crashed on a bad memory access) and no message" },
            { "exits", "#!/bin/sh\nexit 3\n", "WHEELGEN001", "wheelgen 3 failed with exit status 3 and no message" },
        };

        [Theory]
        [MemberData(nameof(Failures))]
        public void SaysWhyTheToolFailed(string name, string text, string code, string message)
        {
            if (!OperatingSystem.IsLinux())
                return;
            var engine = new Engine();
            string tool = Executable(name, text);
            Assert.False(Task(tool, engine).Execute());
            var error = Assert.Single(engine.Errors);
            Assert.Equal(code, error.Code);
            Assert.StartsWith(code == "WHEELGEN002" ? tool + message : message, error.Message);
        }
    }
}
