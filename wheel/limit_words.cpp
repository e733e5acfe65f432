/*
 * Names the limit that bound a memory room in words that complete a refusal such as "needs 4096
 * bytes, more than this machine has".
 */
#include "wheel/detail/limit_words.hpp"

namespace wheel::detail {

std::string limit_words(const MemoryRoom& room)
{
    switch (room.binding) {
    case MemoryRoom::Limit::given:
        return "the given room of " + std::to_string(room.bytes) + " bytes";
    case MemoryRoom::Limit::address_space:
        return "the address-space limit leaves";
    case MemoryRoom::Limit::data:
        return "the data limit leaves";
    case MemoryRoom::Limit::control_group:
        return "the memory limit of its control group leaves";
    case MemoryRoom::Limit::job_object:
        return "the memory limit of its job object leaves";
    case MemoryRoom::Limit::machine:
        // Shares the return below with any value not listed, so each path yields words.
        break;
    }
    return "this machine has";
}

} // namespace wheel::detail
