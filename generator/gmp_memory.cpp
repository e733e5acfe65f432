#include "generator/gmp_memory.hpp"

#include <gmp.h>

#include <cstdlib>

#include "generator/failure_report.hpp"

namespace wheelgen {

namespace {

// GMP's allocation functions must not return on failure: GMP is C code, and a thrown
// std::bad_alloc or a longjmp through it leaves its integers inconsistent, so they cannot
// carry the failure to the run's one report. The hook therefore writes that same report and
// ends the process here; _Exit skips the destructors of integers that GMP may have left
// half-made. GMP's function pointers take no context, so the start name is recorded once.
std::string_view recorded_start_name = "wheelgen";

[[noreturn]] void out_of_memory()
{
    std::_Exit(report_failure(recorded_start_name, "out of memory"));
}

void* allocate(std::size_t size)
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        out_of_memory();
    }
    return block;
}

void* reallocate(void* block, std::size_t /*old_size*/, std::size_t new_size)
{
    void* moved = std::realloc(block, new_size == 0 ? 1 : new_size);
    if (moved == nullptr) {
        out_of_memory();
    }
    return moved;
}

void release(void* block, std::size_t /*size*/)
{
    std::free(block);
}

} // namespace

void report_gmp_allocation_failures(std::string_view start_name)
{
    recorded_start_name = start_name;
    mp_set_memory_functions(allocate, reallocate, release);
}

} // namespace wheelgen
