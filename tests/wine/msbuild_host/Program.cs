// WheelgenHost REQUESTS LOG: carries out the requests in the file REQUESTS, one a line, fields
// separated by tabs, and writes what happened to the file LOG (UTF-8, so that folder names reach
// the test whatever wine's console code page):
//   build   PROJECT TARGET    builds TARGET of PROJECT with the real MSBuild engine; the log gets
//                             every error and warning as "error CODE: text", every message of
//                             high importance, "result: Success" or "result: Failure", and
//                             "time: START END" (milliseconds since 1970)
//   meet    FOLDER COUNT      waits until COUNT hosts have come to FOLDER
//   compile FILE...           compiles the C# files into an assembly in memory with Roslyn, loads
//                             it and logs what `Velmora.Check.Summary()` returns, or the
//                             compiler's errors
// Exits with 0 when every request was carried out, whatever its result; 2 on a bad request.

using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Reflection;
using System.Runtime.Loader;
using System.Text;
using Microsoft.Build.Execution;
using Microsoft.Build.Framework;
using Microsoft.CodeAnalysis;
using Microsoft.CodeAnalysis.CSharp;

namespace WheelgenHost
{
    static class Program
    {
        static int Main(string[] args)
        {
            if (args.Length != 2)
            {
                Console.Error.WriteLine("usage: WheelgenHost REQUESTS LOG");
                return 2;
            }
            using var log = new StreamWriter(args[1], false, new UTF8Encoding(false)) { NewLine = "\n", AutoFlush = true };
            foreach (string line in File.ReadAllLines(args[0], Encoding.UTF8))
            {
                if (line.Length == 0)
                {
                    continue;
                }
                string[] fields = line.Split('\t');
                switch (fields[0])
                {
                case "build" when fields.Length == 3:
                    log.WriteLine($"=== build {fields[1]} {fields[2]}");
                    Build(fields[1], fields[2], log);
                    break;
                case "meet" when fields.Length == 3:
                    if (!Meet(fields[1], int.Parse(fields[2], System.Globalization.CultureInfo.InvariantCulture)))
                    {
                        Console.Error.WriteLine($"WheelgenHost: the others did not come to {fields[1]}");
                        return 2;
                    }
                    break;
                case "compile" when fields.Length >= 2:
                    log.WriteLine("=== compile");
                    Compile(fields.Skip(1).ToArray(), log);
                    break;
                default:
                    Console.Error.WriteLine($"WheelgenHost: a request it does not know: {line}");
                    return 2;
                }
            }
            return 0;
        }

        // Leaves a mark in FOLDER and waits until COUNT hosts have, so that their next requests
        // start together.
        static bool Meet(string folder, int count)
        {
            Directory.CreateDirectory(folder);
            File.WriteAllText(Path.Combine(folder, Environment.ProcessId.ToString(System.Globalization.CultureInfo.InvariantCulture)), "");
            var deadline = DateTime.UtcNow.AddMinutes(2);
            while (Directory.GetFiles(folder).Length < count)
            {
                if (DateTime.UtcNow > deadline)
                {
                    return false;
                }
                System.Threading.Thread.Sleep(5);
            }
            return true;
        }

        static void Build(string project, string target, TextWriter log)
        {
            var parameters = new BuildParameters
            {
                Loggers = new ILogger[] { new LineLogger(log) },
                EnableNodeReuse = false,
                MaxNodeCount = 1,
            };
            var request = new BuildRequestData(project, new Dictionary<string, string?>(), null, new[] { target }, null);
            long started = DateTimeOffset.UtcNow.ToUnixTimeMilliseconds();
            BuildResult result = BuildManager.DefaultBuildManager.Build(parameters, request);
            long ended = DateTimeOffset.UtcNow.ToUnixTimeMilliseconds();
            log.WriteLine($"result: {result.OverallResult}");
            log.WriteLine($"time: {started} {ended}");
        }

        // Roslyn compiles against the assemblies of the runtime this program carries.
        static void Compile(string[] files, TextWriter log)
        {
            var trees = files.Select(f => CSharpSyntaxTree.ParseText(File.ReadAllText(f, Encoding.UTF8), path: f)).ToArray();
            string platform = (string?)AppContext.GetData("TRUSTED_PLATFORM_ASSEMBLIES") ?? "";
            var references = platform.Split(Path.PathSeparator)
                .Where(p => p.Length > 0)
                .Select(p => MetadataReference.CreateFromFile(p));
            var compilation = CSharpCompilation.Create("Table", trees, references,
                new CSharpCompilationOptions(OutputKind.DynamicallyLinkedLibrary));
            using var image = new MemoryStream();
            var emitted = compilation.Emit(image);
            if (!emitted.Success)
            {
                foreach (var d in emitted.Diagnostics.Where(d => d.Severity == DiagnosticSeverity.Error))
                {
                    log.WriteLine($"error {d.Id}: {d.GetMessage()}");
                }
                log.WriteLine("result: Failure");
                return;
            }
            image.Position = 0;
            Assembly assembly = new AssemblyLoadContext("table").LoadFromStream(image);
            MethodInfo? summary = assembly.GetType("Velmora.Check")?.GetMethod("Summary");
            log.WriteLine($"summary: {summary?.Invoke(null, null)}");
            log.WriteLine("result: Success");
        }
    }

    sealed class LineLogger : ILogger
    {
        readonly TextWriter log;

        public LineLogger(TextWriter log) => this.log = log;

        public LoggerVerbosity Verbosity { get; set; } = LoggerVerbosity.Normal;

        public string? Parameters { get; set; }

        public void Initialize(IEventSource source)
        {
            source.ErrorRaised += (_, e) => Write($"error {e.Code}: {e.Message} [{e.File}]");
            source.WarningRaised += (_, e) => Write($"warning {e.Code}: {e.Message} [{e.File}]");
            source.MessageRaised += (_, e) =>
            {
                if (e.Importance == MessageImportance.High)
                {
                    Write($"message: {e.Message}");
                }
            };
        }

        public void Shutdown() { }

        void Write(string line)
        {
            lock (log)
            {
                log.WriteLine(line);
            }
        }
    }
}
