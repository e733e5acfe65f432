#pragma once

#include <exception>
#include <string>

/// Runs f and returns the text of the Failure it throws, or "no failure"; a failure of another
/// type escapes and fails the test.
template <class Failure = std::exception, class F> std::string failure_text(F&& f)
{
    try {
        f();
    } catch (const Failure& e) {
        return e.what();
    }
    return "no failure";
}
