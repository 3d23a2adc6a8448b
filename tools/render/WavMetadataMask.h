#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** An input WAV file as the framework's reader should see it.

    The renderer needs a file's format and audio, nothing else, but the
    framework's reader also decodes the metadata chunks it knows (broadcast,
    sample, instrument, cue, list, ACID, iXML, axml, Tracktion): it allocates
    whatever size a sample chunk's header claims (4 GB from a 100-byte file)
    and parses XML chunks with a parser that recurses once per nesting level
    (a deep enough iXML chunk overflows the stack).  So those chunks reach it
    renamed "JUNK", which it steps over unread; the bytes of the file are
    otherwise passed through untouched.

    The chunks are found by the reader's own walk (WavChunkWalk.h), so that
    every renamed header is one the reader itself would have read as one.
*/
namespace WavMetadataMask
{
/** The file's stream with every decoded metadata chunk renamed; a stream
    that is no RIFF or RF64 WAVE file comes back as it is. */
std::unique_ptr<juce::InputStream> hideDecodedMetadata (std::unique_ptr<juce::InputStream> wavFile);
} // namespace WavMetadataMask
