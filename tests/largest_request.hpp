#pragma once

#include <cstddef>

namespace largest_request_detail {
void start();
std::size_t stop();
} // namespace largest_request_detail

/// Returns the largest single request that operator new served while f ran: for a test that
/// shows a refusal coming before any copy. The test program's own operator new counts it, in
/// a file of its own, so that GCC inlines no replacement beside the calls it serves.
template <class F> std::size_t largest_request_during(F&& f)
{
    largest_request_detail::start();
    try {
        f();
    } catch (...) {
        largest_request_detail::stop();
        throw;
    }
    return largest_request_detail::stop();
}
