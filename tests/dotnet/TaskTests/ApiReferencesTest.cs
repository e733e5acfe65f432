using System;
using System.Collections.Generic;
using Microsoft.Build.Framework;
using Microsoft.Build.Utilities;
using Wheelgen.Tasks;
using Xunit;

namespace TaskTests
{
    // What the public half takes from the compiler's references: spans by framework or through
    // System.Memory, and the version of Wheelgen.Wheel from its package or, without one, from its
    // assembly's name.
    public sealed class ApiReferencesTest
    {
        static ITaskItem Reference(string path, params (string Name, string Value)[] metadata)
        {
            var item = new TaskItem(path);
            foreach (var (name, value) in metadata)
                item.SetMetadata(name, value);
            return item;
        }

        static readonly ITaskItem Runtime = Reference("/ref/System.Runtime.dll");
        static readonly ITaskItem Memory = Reference("/ref/System.Memory.dll");

        public static IEnumerable<object[]> Frameworks => new[]
        {
            new object[] { ".NETCoreApp", "v10.0", false, true },
            new object[] { ".NETCoreApp", "v2.1", false, true },
            new object[] { ".NETCoreApp", "v2.0", false, false },
            new object[] { ".NETStandard", "v2.1", false, true },
            new object[] { ".NETStandard", "v2.0", false, false },
            new object[] { ".NETStandard", "v2.0", true, true },
            new object[] { ".NETFramework", "v4.8", false, false },
            new object[] { ".NETFramework", "v4.8", true, true },
            new object[] { ".NETFramework", "v4.6.2", true, true },
        };

        [Theory]
        [MemberData(nameof(Frameworks))]
        public void SpansComeWithTheFrameworkOrWithSystemMemory(string identifier, string version, bool withMemory, bool expected)
        {
            var references = withMemory ? new[] { Runtime, Memory } : new[] { Runtime };
            Assert.Equal(expected, ApiReferences.HasSpans(identifier, version, references));
        }

        [Fact]
        public void NoWheelgenWheelIsNoVersion()
        {
            Assert.Null(ApiReferences.WheelVersion(new[] { Runtime, Reference("/lib/Wheelgen.Wheelbarrow.dll") }));
        }

        public static IEnumerable<object[]> Wheels => new[]
        {
            // The package's version decides where there is one: a prerelease counts as its release.
            new object[] { "0.4.0", "Wheelgen.Wheel, Version=0.1.0.0, Culture=neutral, PublicKeyToken=null", "0.4.0" },
            new object[] { "0.5.0-rc.1", "", "0.5.0" },
            new object[] { "", "Wheelgen.Wheel, Version=0.3.9.0, Culture=neutral, PublicKeyToken=null", "0.3.9" },
            new object[] { "", "Wheelgen.Wheel, Version=12.0.0.0", "12.0.0" },
            // An assembly whose version cannot be read is taken as the oldest.
            new object[] { "", "", "0.0.0" },
            new object[] { "not a version", "Wheelgen.Wheel", "0.0.0" },
        };

        [Theory]
        [MemberData(nameof(Wheels))]
        public void TheWheelsVersionIsItsPackagesOrItsAssemblys(string package, string fusion, string expected)
        {
            var wheel = Reference("/packages/wheelgen.wheel/lib/net8.0/Wheelgen.Wheel.dll",
                ("NuGetPackageVersion", package), ("FusionName", fusion));
            var version = ApiReferences.WheelVersion(new[] { Runtime, wheel });
            Assert.NotNull(version);
            Assert.Equal(expected, ApiReferences.Show(version!));
        }

        // 0.4.0 is the first Wheelgen.Wheel with the constructor the half calls.
        [Theory]
        [InlineData("0.3.9", false)]
        [InlineData("0.4.0", true)]
        [InlineData("0.4.0.7", true)]
        [InlineData("0.10.0", true)]
        [InlineData("1.0", true)]
        public void TheHalfNeedsWheelgenWheel040(string version, bool enough)
        {
            var parsed = ApiReferences.ParseVersion(version);
            Assert.NotNull(parsed);
            Assert.Equal(enough, parsed! >= ApiReferences.WheelNeeded);
        }
    }
}
