#pragma once

#include <initializer_list>

// The one way the x86-64 vector kernels (the sieve's decode kernel, the render kernel) ask the
// processor what it has. Only the files built for x86-64 include it.

namespace wheel::detail {

/// The instruction-set extensions a vector kernel may need.
enum class CpuFeature { popcnt, avx512f, avx512bw, avx512vl, avx512vbmi, avx512vbmi2 };

/// Returns whether this processor has the feature.
inline bool cpu_has(CpuFeature feature)
{
    switch (feature) {
    case CpuFeature::popcnt:
        return __builtin_cpu_supports("popcnt") != 0;
    case CpuFeature::avx512f:
        return __builtin_cpu_supports("avx512f") != 0;
    case CpuFeature::avx512bw:
        return __builtin_cpu_supports("avx512bw") != 0;
    case CpuFeature::avx512vl:
        return __builtin_cpu_supports("avx512vl") != 0;
    case CpuFeature::avx512vbmi:
        return __builtin_cpu_supports("avx512vbmi") != 0;
    case CpuFeature::avx512vbmi2:
        return __builtin_cpu_supports("avx512vbmi2") != 0;
    }
    return false;
}

/// Returns whether this processor has every one of `features`. Safe before static
/// initialisation is done: it initialises the compiler's record of the processor first.
inline bool cpu_has(std::initializer_list<CpuFeature> features)
{
    __builtin_cpu_init();
    for (const CpuFeature feature : features) {
        if (!cpu_has(feature)) {
            return false;
        }
    }
    return true;
}

} // namespace wheel::detail
