#pragma once

#include <juce_core/juce_core.h>

namespace kestrune::fuzzing
{
/** Reports a property that did not hold and aborts: libFuzzer then saves the
    input that broke it and prints the stack, as for any other crash. */
[[noreturn]] inline void fail (const juce::String& what)
{
    std::fprintf (stderr, "\n== property violated: %s\n", what.toRawUTF8());
    std::fflush (stderr);
    std::abort();
}

/** True for a value a host may hold: a finite number from 0 to 1. */
inline bool isNormalized (float value)
{
    return value >= 0.0f && value <= 1.0f; // false for NaN as well
}
} // namespace kestrune::fuzzing
