#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A transport that is always playing at one tempo, as a host's would be
    during an offline bounce.  The position advances with the rendered samples
    so that the processor sees what a real host reports. */
class FixedTempoPlayHead : public juce::AudioPlayHead
{
public:
    FixedTempoPlayHead (double beatsPerMinute, double sampleRateHz)
        : bpm (beatsPerMinute), sampleRate (sampleRateHz)
    {
    }

    /** The first sample of the next block. */
    void setTimeInSamples (juce::int64 samples) noexcept { timeInSamples = samples; }

    juce::Optional<PositionInfo> getPosition() const override
    {
        const auto seconds = (double) timeInSamples / sampleRate;

        PositionInfo info;
        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature {});
        info.setIsPlaying (true);
        info.setTimeInSamples (timeInSamples);
        info.setTimeInSeconds (seconds);
        info.setPpqPosition (seconds * bpm / 60.0);
        return info;
    }

private:
    double bpm, sampleRate;
    juce::int64 timeInSamples = 0;
};
