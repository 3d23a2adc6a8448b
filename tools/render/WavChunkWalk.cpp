#include "WavChunkWalk.h"

#include <limits>
#include <optional>
#include <vector>

namespace WavChunkWalk
{
namespace
{
constexpr juce::uint32 allOnes = 0xffffffff;
constexpr int headerSize = 8;
constexpr juce::uint32 ds64SizesLength = 28; // RIFF size, data size, sample count, table length

juce::uint32 idOf (const char* name) noexcept
{
    return juce::ByteOrder::littleEndianInt (name);
}

bool isPrintable (juce::uint32 id) noexcept
{
    for (int shift = 0; shift < 32; shift += 8)
        if (const auto byte = (id >> shift) & 0xff; byte < 0x20 || byte > 0x7e)
            return false;

    return true;
}

/** The chunks that WAV files commonly hold: the audio, its format, and the
    metadata that recorders, editors and samplers write. */
bool isCommonChunkName (juce::uint32 id) noexcept
{
    static constexpr const char* names[] = { "data", "fmt ", "fact", "LIST", "JUNK", "junk", "PAD ", "bext", "iXML", "axml",
                                             "cue ", "smpl", "inst", "acid", "cart", "PEAK", "id3 ", "ID3 ", "umid", "ds64" };

    for (const auto* name : names)
        if (idOf (name) == id)
            return true;

    return false;
}

/** A chunk's name as messages show it: 'LIST', or its four bytes in hex,
    in file order, if they are no text. */
juce::String nameOf (juce::uint32 id)
{
    if (! isPrintable (id))
        return "0x" + juce::String::toHexString ((juce::int64) juce::ByteOrder::swap (id)).paddedLeft ('0', 8);

    char text[4];

    for (int i = 0; i < 4; ++i)
        text[i] = (char) ((id >> (8 * i)) & 0xff);

    return "'" + juce::String (text, 4) + "'";
}

struct ChunkHeader
{
    juce::uint32 id = 0, length = 0;
    juce::int64 position = 0;

    juce::int64 body() const noexcept { return position + headerSize; }
};

/** The file's chunk headers, read where they are asked for. */
class Chunks
{
public:
    explicit Chunks (juce::InputStream& stream)
        : in (stream), end (stream.getTotalLength() >= 0 ? stream.getTotalLength() : std::numeric_limits<juce::int64>::max())
    {
    }

    juce::InputStream& in;

    /** The end of the file (as far as a stream without a length goes: any
        position is taken to be before it, and reads say where it is). */
    const juce::int64 end;

    juce::uint64 bytesAfter (juce::int64 position) const noexcept
    {
        return position < end ? (juce::uint64) (end - position) : 0;
    }

    std::optional<ChunkHeader> headerAt (juce::int64 position)
    {
        char bytes[headerSize];

        if (bytesAfter (position) < headerSize || ! in.setPosition (position) || in.read (bytes, headerSize) != headerSize)
            return std::nullopt;

        return ChunkHeader { juce::ByteOrder::littleEndianInt (bytes), juce::ByteOrder::littleEndianInt (bytes + 4), position };
    }

    /** Whether a chunk header stands here: a name of four printable
        characters and a body that fits the file (the audio may be cut
        short); and whether the name is one WAV files commonly hold. */
    struct Plausibility
    {
        bool header = false, commonName = false;
    };

    Plausibility headerPlausibilityAt (juce::int64 position)
    {
        const auto header = headerAt (position);
        Plausibility found;
        found.header = header && isPrintable (header->id)
                    && (header->id == idOf ("data") || header->length <= bytesAfter (header->body()));
        found.commonName = found.header && isCommonChunkName (header->id);
        return found;
    }

    /** Where the chunk after a body of this length starts: after the pad
        byte that follows an odd length, unless the pad byte was left out.
        That shows as a chunk header right after the body where the pad
        position holds none, or holds only a made-up name (the tail of the
        real name and the first byte of its length) where a common one
        stands right after the body.  A file that has its pad byte never
        reads otherwise: the pad byte is zero, and no chunk name starts
        with a zero. */
    juce::int64 nextChunkAfter (juce::int64 body, juce::uint64 length)
    {
        const auto bodyEnd = body + (juce::int64) length;

        if ((length & 1) == 0)
            return bodyEnd;

        const auto padded = headerPlausibilityAt (bodyEnd + 1);
        const auto unpadded = headerPlausibilityAt (bodyEnd);

        if (unpadded.header && (! padded.header || (unpadded.commonName && ! padded.commonName)))
            return bodyEnd;

        return bodyEnd + 1;
    }

    WavFormat::Fields formatAt (const ChunkHeader& chunk)
    {
        std::vector<std::uint8_t> bytes (juce::jmin ((size_t) chunk.length, WavFormat::bytesRead));

        if (! in.setPosition (chunk.body()) || in.read (bytes.data(), (int) bytes.size()) != (int) bytes.size())
            bytes.clear();

        return WavFormat::parse (bytes, chunk.length);
    }

private:
    JUCE_DECLARE_NON_COPYABLE (Chunks)
};

/** What an RF64 file's "ds64" chunk says the audio's length is. */
struct Rf64Sizes
{
    bool present = false;
    juce::int64 audioLength = 0; // signed, as stored: a negative one states nothing
};

/** An RF64 file's ds64 chunk, which must come first; `position` is moved
    past it if it is there. */
juce::Result readRf64Sizes (Chunks& chunks, juce::int64& position, Rf64Sizes& sizes)
{
    const auto ds64 = chunks.headerAt (position);

    if (! ds64 || ds64->id != idOf ("ds64"))
        return juce::Result::ok(); // the 32-bit sizes are then all there is

    if (ds64->length < ds64SizesLength || chunks.bytesAfter (ds64->body()) < ds64SizesLength)
        return juce::Result::fail ("is an RF64 file whose ds64 chunk holds " + juce::String ((juce::int64) ds64->length)
                                   + " bytes, too few for its sizes (" + juce::String ((int) ds64SizesLength) + " needed)");

    chunks.in.setPosition (ds64->body() + 8); // after the RIFF size
    sizes.present = true;
    sizes.audioLength = chunks.in.readInt64();
    position = chunks.nextChunkAfter (ds64->body(), ds64->length);
    return juce::Result::ok();
}

/** The audio chunk's length: its header's, or in an RF64 file the ds64
    chunk's (which the header's all-ones stands for), or its header's if the
    ds64 one is negative; nothing if neither states one. */
std::optional<juce::uint64> audioLengthOf (const ChunkHeader& data, bool isRF64, const Rf64Sizes& sizes)
{
    if (! isRF64 || ! sizes.present)
        return data.length;

    if (sizes.audioLength >= 0)
        return (juce::uint64) sizes.audioLength;

    if (data.length != allOnes)
        return data.length;

    return std::nullopt;
}

juce::String bytePosition (juce::int64 position)
{
    return "byte " + juce::String (position);
}

/** The walk from chunk to chunk, keeping the format and audio chunks. */
class AudioFinder
{
public:
    AudioFinder (juce::InputStream& wavFile, Layout& layoutToFill) : chunks (wavFile), layout (layoutToFill) {}

    juce::Result find()
    {
        const auto fileStart = chunks.in.getPosition();
        const auto riff = chunks.headerAt (fileStart);

        if (! riff)
            return juce::Result::fail ("is too short to be a WAV file");

        layout.isRF64 = riff->id == idOf ("RF64");
        auto position = fileStart + 12; // after "RIFF", its size and "WAVE"; that size is not trusted

        if (layout.isRF64)
            if (auto read = readRf64Sizes (chunks, position, rf64Sizes); read.failed())
                return read;

        while (const auto chunk = chunks.headerAt (position))
        {
            const auto next = chunk->id == idOf ("data") ? takeAudio (*chunk) : stepOver (*chunk);

            if (! next)
                break; // the end of the walk, or a refusal

            position = *next;
        }

        if (failure.failed())
            return failure;

        if (! audio)
            return missing ("audio chunk ('data')");

        if (! format)
            return missing ("format chunk ('fmt ')");

        return juce::Result::ok();
    }

private:
    /** The audio chunk; where the walk goes on, if anything can follow. */
    std::optional<juce::int64> takeAudio (const ChunkHeader& chunk)
    {
        if (audio)
            return fail ("has two audio chunks ('data', at bytes " + juce::String (audio->position) + " and "
                         + juce::String (chunk.position) + "): which one holds the audio is not clear");

        const auto length = audioLengthOf (chunk, layout.isRF64, rf64Sizes);

        if (! length)
            return fail ("is an RF64 file that states no length for its audio (its ds64 chunk gives "
                         + juce::String (rf64Sizes.audioLength) + " bytes): where the audio ends is not known");

        const auto bytesLeft = chunks.bytesAfter (chunk.body());
        audio = chunk;
        layout.audioStart = chunk.body();
        layout.audioBytesDeclared = *length;
        layout.audioBytesPresent = juce::jmin (*length, bytesLeft);

        // An audio chunk that runs to the end of the file (one cut short)
        // has nothing after it.
        if (*length >= bytesLeft)
            return std::nullopt;

        return chunks.nextChunkAfter (chunk.body(), *length);
    }

    /** Any other chunk: the format is kept, the rest passed over. */
    std::optional<juce::int64> stepOver (const ChunkHeader& chunk)
    {
        if (chunk.length > chunks.bytesAfter (chunk.body()))
        {
            overrun = chunk;
            return std::nullopt;
        }

        if (chunk.id == idOf ("fmt "))
        {
            const auto fields = chunks.formatAt (chunk);

            if (! format)
            {
                format = chunk;
                layout.format = fields;
            }
            else if (! fields.describesTheSameAs (layout.format))
            {
                return fail ("has two format chunks ('fmt ', at bytes " + juce::String (format->position) + " and "
                             + juce::String (chunk.position) + ") that describe different audio: which one is meant is not clear");
            }
        }

        return chunks.nextChunkAfter (chunk.body(), chunk.length);
    }

    std::optional<juce::int64> fail (const juce::String& why)
    {
        failure = juce::Result::fail (why);
        return std::nullopt;
    }

    /** Why a chunk the file needs was not found: none is there, or the walk
        could not get past a chunk that claims more than the file holds. */
    juce::Result missing (const char* what)
    {
        if (! overrun)
            return juce::Result::fail (juce::String ("has no ") + what);

        return juce::Result::fail ("is damaged: its " + nameOf (overrun->id) + " chunk at " + bytePosition (overrun->position)
                                   + " claims " + juce::String ((juce::int64) overrun->length) + " bytes, more than the "
                                   + juce::String ((juce::int64) chunks.bytesAfter (overrun->body())) + " that follow, so its "
                                   + what + " cannot be found");
    }

    Chunks chunks;
    Layout& layout;
    Rf64Sizes rf64Sizes;
    std::optional<ChunkHeader> format, audio, overrun;
    juce::Result failure { juce::Result::ok() };
};
} // namespace

juce::Result findAudio (juce::InputStream& wavFile, Layout& layout)
{
    layout = {};
    return AudioFinder (wavFile, layout).find();
}
} // namespace WavChunkWalk
