#pragma once

#include <juce_core/juce_core.h>

#include <cstring>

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

/** True if a name holds only characters XML allows, each in its shortest
    UTF-8 form: what every preset name must be, whatever it came from.
    Judged here on its own terms (the framework's decoder, and re-encoding
    to catch the longer forms it also takes), not by the processor's rule. */
inline bool holdsOnlyXmlCharacters (const juce::String& name)
{
    const auto* raw = name.toRawUTF8();
    juce::String reencoded;

    for (auto p = name.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = (juce::uint32) p.getAndAdvance();
        const bool allowed = c == 0x09 || c == 0x0a || c == 0x0d || (c >= 0x20 && c <= 0xd7ff)
                          || (c >= 0xe000 && c <= 0xfffd) || (c >= 0x10000 && c <= 0x10ffff);

        if (! allowed)
            return false;

        reencoded += juce::String::charToString ((juce::juce_wchar) c);
    }

    return std::strcmp (reencoded.toRawUTF8(), raw) == 0;
}

/** True for a value a host may hold: a finite number from 0 to 1. */
inline bool isNormalized (float value)
{
    return value >= 0.0f && value <= 1.0f; // false for NaN as well
}
} // namespace kestrune::fuzzing
