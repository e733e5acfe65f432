#include "generator/memory_reserve.hpp"

#include <cstdlib>
#include <new>

namespace wheelgen {

namespace {

// The new handler takes no context, so the reserve is held where it can reach it: one block,
// set once at the start of the program and given back at most once.
void* reserve = nullptr;

// Throwing at once, rather than letting operator new try again, leaves the reserve to the
// exception: the allocation that failed would only take it and fail later, where nothing is left.
void give_back_reserve()
{
    std::free(reserve);
    reserve = nullptr;
    throw std::bad_alloc();
}

} // namespace

bool reserve_memory_for_failures(std::size_t bytes)
{
    reserve = std::malloc(bytes);
    if (reserve == nullptr) {
        return false;
    }
    std::set_new_handler(give_back_reserve);
    return true;
}

} // namespace wheelgen
