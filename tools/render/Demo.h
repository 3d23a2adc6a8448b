#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** kestrune-render --demo DIR: a dry phrase and its render through each of
    the eight modes, so that the modes can be heard side by side. */
namespace Demo
{
constexpr double sampleRate = 48000.0;
constexpr double tailSeconds = 4.0;

/** "Gemini" -> "gemini.wav", "Great Annihilator" -> "great-annihilator.wav". */
juce::String fileNameForMode (int modeIndex);

/** Creates the folder if needed and writes dry.wav, then one file per mode
    that exists; onFileWritten hears of each finished file. */
juce::Result run (const juce::File& folder, const std::function<void (const juce::File&)>& onFileWritten);
} // namespace Demo
