#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A transport that is always playing, as a host's is during an offline
    bounce: at the tempo of --bpm, and from a change of --automate on at the
    tempo it gives.  The position advances with the rendered samples, and the
    beat position runs on through every tempo change from where the tempo
    before it brought it, so that the processor sees what a real host
    reports. */
class TransportPlayHead : public juce::AudioPlayHead
{
public:
    TransportPlayHead (double beatsPerMinute, double sampleRateHz)
        : bpm (beatsPerMinute), sampleRate (sampleRateHz)
    {
    }

    /** The first sample of the next block. */
    void setTimeInSamples (juce::int64 samples) noexcept { timeInSamples = samples; }

    /** Plays at a new tempo from a sample on (the next block's first). */
    void changeTempo (double beatsPerMinute, juce::int64 fromSample) noexcept
    {
        beatsAtTempoStart = beatsAt (fromSample);
        tempoStart = fromSample;
        bpm = beatsPerMinute;
    }

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature {});
        info.setIsPlaying (true);
        info.setTimeInSamples (timeInSamples);
        info.setTimeInSeconds ((double) timeInSamples / sampleRate);
        info.setPpqPosition (beatsAt (timeInSamples));
        return info;
    }

private:
    /** The beat position (quarter notes from the start) at a sample. */
    double beatsAt (juce::int64 sample) const noexcept
    {
        return beatsAtTempoStart + (double) (sample - tempoStart) / sampleRate * bpm / 60.0;
    }

    double bpm, sampleRate;
    juce::int64 timeInSamples = 0;
    juce::int64 tempoStart = 0;
    double beatsAtTempoStart = 0.0;
};
