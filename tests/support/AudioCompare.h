#pragma once

#include "support/SignalMeasures.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace kestrune::testing
{
/** Same channels, same length and the same samples, bit for bit. */
inline bool identicalAudio (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        if (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;

    return true;
}

/** RMS over every channel of samples [start, end); the whole buffer by default. */
inline double rms (const juce::AudioBuffer<float>& audio, int start = 0, int end = -1)
{
    if (end < 0)
        end = audio.getNumSamples();

    double sum = 0.0;
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = start; i < end; ++i)
            sum += (double) audio.getSample (channel, i) * audio.getSample (channel, i);

    return std::sqrt (sum / (double) std::max (1, audio.getNumChannels() * (end - start)));
}

/** Enough digits that a float parses back as the very same float. */
inline juce::String exactText (float value)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%.9g", (double) value);
    return text;
}
} // namespace kestrune::testing
