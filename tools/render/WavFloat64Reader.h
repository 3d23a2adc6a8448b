#pragma once

#include "WavChunkWalk.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

/** A reader for WAV files of 64-bit float samples, which the framework's
    WAV reader refuses (it reads up to 32 bits).

    Format 3 (IEEE float) or WAVE_FORMAT_EXTENSIBLE with the IEEE float
    sub-format, 64 bits per sample.  The samples reach the reader's float
    output rounded to the nearest float, the type the processor runs on: a
    double holds far more precision than 32-bit float audio, and rounding
    once is exactly what converting the file with another tool first would
    do.  A value beyond the float range reads as an infinity of its sign,
    which the processor plays as silence just as it does in a 32-bit file.

    The reader's length is what the file really holds: at most the frames
    its data chunk declares, and no more than its bytes contain.
*/
namespace WavFloat64Reader
{
/** Whether the chunks describe a 64-bit float file: a format chunk before
    the data chunk that names IEEE float at 64 bits per sample. */
bool isFloat64 (juce::InputStream& wavFile, const std::vector<WavChunkWalk::Chunk>& chunks);

/** A reader over the whole stream, which it takes over; call it only when
    isFloat64() holds.  Null if the format chunk is unusable (no channels,
    no sample rate). */
std::unique_ptr<juce::AudioFormatReader> create (std::unique_ptr<juce::InputStream> wavFile,
                                                 const std::vector<WavChunkWalk::Chunk>& chunks);
} // namespace WavFloat64Reader
