#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

/** A reader for WAV audio of 64-bit float samples, which the framework's
    WAV reader refuses (it reads up to 32 bits).

    The samples reach the reader's float output rounded to the nearest
    float, the type the processor runs on: a double holds far more precision
    than 32-bit float audio, and rounding once is exactly what converting the
    file with another tool first would do.  A value beyond the float range
    reads as an infinity of its sign, which the processor plays as silence
    just as it does in a 32-bit file.  Past the end of the stream it reads
    silence, as the framework's reader does.
*/
namespace WavFloat64Reader
{
/** A reader of numFrames interleaved frames from audioStart in the stream,
    which it takes over. */
std::unique_ptr<juce::AudioFormatReader> create (std::unique_ptr<juce::InputStream> stream, int numChannels,
                                                 double sampleRate, juce::int64 audioStart, juce::int64 numFrames);
} // namespace WavFloat64Reader
