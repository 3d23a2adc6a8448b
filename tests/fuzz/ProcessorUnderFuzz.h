#pragma once

#include "core/KestruneNebulastride.h"

#include <array>

namespace kestrune::fuzzing
{
/** What a restore or a pasted preset may change: the 18 normalized values
    and the preset name. */
struct ParameterSnapshot
{
    std::array<float, numParameters> values {};
    juce::String presetName;

    static ParameterSnapshot of (KestruneNebulastride&);

    /** Bit for bit, so that even a change between two NaNs would count. */
    bool operator== (const ParameterSnapshot&) const;
    bool operator!= (const ParameterSnapshot& other) const { return ! operator== (other); }

    juce::String describe() const;
};

/** One processor for a whole fuzzing run, prepared for stereo at 48 kHz and
    brought back to the same starting point before every input, so that what
    an input does never depends on the inputs before it (a crash found after
    a million runs then reproduces from its one saved input). */
class ProcessorUnderFuzz
{
public:
    ProcessorUnderFuzz();

    KestruneNebulastride& operator*() noexcept { return processor; }
    KestruneNebulastride* operator->() noexcept { return &processor; }

    /** Defaults everywhere, a preset name no input is likely to bring, the
        mix lock as given, empty delay lines and no glide in progress. */
    void startFromBaseline (bool mixLocked);

    /** Fails unless every parameter holds a finite value from 0 to 1 and the
        editor size lies within its limits. */
    void expectValidSettings();

    /** Plays one short block of a loud test signal and fails unless every
        output sample is finite.  Runs the network with whatever the input
        left behind, under the sanitizers. */
    void expectFiniteOutput();

    static constexpr const char* baselinePresetName = "\xe2\x8c\x80 baseline \xe2\x8c\x80";

private:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 256;

    juce::ScopedJuceInitialiser_GUI juceInitialiser; // the processor broadcasts changes
    KestruneNebulastride processor;
    juce::AudioBuffer<float> block { 2, blockSize };
    juce::MidiBuffer midi;
};

/** Keeps the value's bits as a text: "0.5 (0x3f000000)". */
juce::String describeValue (float value);
} // namespace kestrune::fuzzing
