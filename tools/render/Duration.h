#pragma once

#include <juce_core/juce_core.h>

/** A length of audio as the renderer's messages give it: seconds to the
    millisecond, and the exact frames: "0.625 s (30000 frames)". */
inline juce::String durationOf (juce::int64 frames, double sampleRate)
{
    return juce::String ((double) frames / sampleRate, 3) + " s (" + juce::String (frames) + " frames)";
}
