#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** Writes a 32-bit float WAV, so that the samples reach the reader bit for bit. */
bool writeFloatWav (const juce::File&, const juce::AudioBuffer<float>&, double sampleRate);

/** Reads a whole WAV file; an empty buffer if it cannot be read. */
juce::AudioBuffer<float> readWav (const juce::File&);

/** The result of one run of kestrune-render. */
struct RendererRun
{
    int exitCode = -1;
    juce::String output; // stdout and stderr together, for failure messages
};

/** Runs the built renderer with these arguments and waits for it. */
RendererRun runRenderer (const juce::StringArray& arguments);
