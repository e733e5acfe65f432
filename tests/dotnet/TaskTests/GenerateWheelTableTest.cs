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

        string Script(string name, string body)
        {
            string path = Path.Combine(folder, name);
            File.WriteAllText(path, "#!/bin/sh\n" + body + "\n");
            if (!OperatingSystem.IsWindows())
                File.SetUnixFileMode(path, UnixFileMode.UserRead | UnixFileMode.UserWrite | UnixFileMode.UserExecute);
            return path;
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
    }
}
