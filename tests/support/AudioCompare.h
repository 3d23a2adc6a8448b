#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstring>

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
} // namespace kestrune::testing
