#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace kestrune::testing
{
/** A host transport playing at a fixed tempo; advance() moves its position on
    after each block, as a host's does. */
class TempoPlayHead : public juce::AudioPlayHead
{
public:
    explicit TempoPlayHead (double bpmToReport, double sampleRateToUse = 48000.0)
        : bpm (bpmToReport), sampleRate (sampleRateToUse) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setIsPlaying (true);
        info.setTimeInSamples (samplesPlayed);
        info.setTimeInSeconds ((double) samplesPlayed / sampleRate);
        info.setPpqPosition ((double) samplesPlayed / sampleRate * bpm / 60.0);
        return info;
    }

    void advance (int numSamples) { samplesPlayed += numSamples; }

    double bpm;

private:
    double sampleRate;
    juce::int64 samplesPlayed = 0;
};
} // namespace kestrune::testing
