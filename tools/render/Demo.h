#pragma once

#include "NativePaths.h"

#include <juce_core/juce_core.h>

#include <functional>

/** kestrune-render --demo DIR: a dry phrase and its render through each of
    the eight modes, so that the modes can be heard side by side. */
namespace Demo
{
constexpr double sampleRate = 48000.0;

/** Each mode rings out in full, until its output has fallen below -60 dBFS
    for good.  The modes die away at very different speeds: at the demo's
    60 % feedback Gemini is below -60 dBFS about 7 s after the phrase,
    Andromeda only after about 51 s.  Nor does a tail fall evenly: the
    modulated lines beat against each other, and Andromeda's swells by 7 dB
    after a dip of a few seconds (-64 dBFS 45 s after the phrase, -57 dBFS
    three seconds later).  So a render ends once its output has stayed 6 dB
    below that level, at silenceDecibels, for quietSeconds, longer than such
    a dip and than several of the demo's 450 ms echoes; and after
    longestTailSeconds at most. */
constexpr double silenceDecibels = -66.0;
constexpr double quietSeconds = 2.0;
constexpr double longestTailSeconds = 90.0;

/** "Gemini" -> "gemini.wav", "Great Annihilator" -> "great-annihilator.wav". */
juce::String fileNameForMode (int modeIndex);

/** Creates the folder (and its parents) if needed and writes dry.wav, then
    one file per mode that exists; onFileWritten hears of each finished file.
    Every one of those places is looked at first: if two of them lead to the
    same file (a link among them), nothing is written. */
juce::Result run (const NativePaths::Path& folder, const std::function<void (const NativePaths::Path&)>& onFileWritten);
} // namespace Demo
