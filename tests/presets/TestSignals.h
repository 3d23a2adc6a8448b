#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Two program signals that a preset must handle, synthesized so that every
    run hears the very same samples: stereo, 48 kHz, peaks at 0 dBFS. */
namespace kestrune::testing::signals
{
constexpr double sampleRate = 48000.0;

/** Two bars of a drum loop at 120 bpm (4 s): kick, snare and eighth-note
    hi-hats, the kind of transients that make an echo's repeats obvious. */
juce::AudioBuffer<float> drumLoop();

/** A C major chord of bright, harmonic-rich tones held for three seconds
    and released: the sustained energy that builds a reverb up the most. */
juce::AudioBuffer<float> sustainedChord();
} // namespace kestrune::testing::signals
