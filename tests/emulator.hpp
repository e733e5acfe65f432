#pragma once

#include "emulator_words.hpp" // wheelgen_emulator, from the build's CMAKE_CROSSCOMPILING_EMULATOR

/// True where the tests and wheelgen run under an emulator (a cross build's: qemu-user, wine).
/// qemu-user accepts address-space and data limits and ignores them, and its /proc/self/maps
/// does not mark the heap.
inline bool under_emulator()
{
    return !wheelgen_emulator.empty();
}

/// Why a test of address-space or data limits skips under the emulator.
inline constexpr const char* limits_ignored_by_emulator =
    "qemu-user accepts address-space and data limits and ignores them (they would bind the emulator)";
