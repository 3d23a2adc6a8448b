#include "RenderJob.h"

#include "DistinctFiles.h"
#include "Duration.h"
#include "VectorUnitChoice.h"
#include "WavFiles.h"

#include <cmath>
#include <optional>

namespace
{
juce::String noteOnShortInput (const InputFiles::Opened& input, juce::int64 declared, juce::int64 present, double sampleRate)
{
    return "warning: " + input.describe() + " is cut short: its header declares " + durationOf (declared, sampleRate)
         + " of audio, the file holds " + durationOf (present, sampleRate) + "; rendering only those";
}

/** A file that was shortened while it was read (a copy still being made
    that stopped, a share that went away) has already been rendered up to
    there, and the output's length was promised in its header. */
juce::String warningOnInputEndedWhileRead (const InputFiles::Opened& input, juce::int64 present, juce::int64 expected, double sampleRate)
{
    return "warning: " + input.describe() + " ended while it was being read: its audio stopped after "
         + durationOf (present, sampleRate) + " of " + durationOf (expected, sampleRate) + "; the rest was rendered as silence";
}
} // namespace

juce::Result renderFile (KestruneNebulastride& processor,
                         InputFiles::Opened& input,
                         const OutputPlaces::Place& output,
                         const RenderSettings& settings,
                         const RenderListener& listener)
{
    if (auto distinct = DistinctFiles::check ({ DistinctFiles::input ("the input", input.describe(), input.identity) },
                                              { DistinctFiles::output ("the output", output) });
        distinct.failed())
        return distinct;

    if (auto chosen = VectorUnitChoice::apply (processor); chosen.failed())
        return chosen;

    std::unique_ptr<juce::InputStream> stream;

    if (auto taken = input.takeStream (listener.note, stream); taken.failed())
        return taken;

    WavFiles::Input source;

    if (auto opened = WavFiles::openInput (std::move (stream), NativePaths::display (input.path), source); opened.failed())
        return opened;

    auto& reader = *source.reader;

    if (source.isCutShort() && listener.note)
        listener.note (noteOnShortInput (input, source.declaredLength, reader.lengthInSamples, reader.sampleRate));

    const auto tailSamples = (juce::int64) std::llround (settings.tailSeconds * reader.sampleRate);

    // A render that ends when its tail has died away cannot say its length
    // in advance; a file's header is put right at the end, a stream's says
    // "up to the end" from the start.
    std::optional<juce::int64> announcedLength = reader.lengthInSamples + tailSamples;

    if (settings.ringOut && output.kind == OutputPlaces::Place::Kind::stream)
        announcedLength.reset();

    WavFiles::Output destination (output, reader.sampleRate, 2, announcedLength);

    if (destination.getOpenResult().failed())
        return destination.getOpenResult();

    juce::int64 framesWritten = 0;
    auto rendered = renderThroughProcessor (processor, reader, destination.getWriter(), tailSamples, settings, listener, framesWritten);

    if (const auto present = source.framesBeforeTheFileEnded(); present && rendered.wasOk() && listener.note)
        listener.note (warningOnInputEndedWhileRead (input, *present, reader.lengthInSamples, reader.sampleRate));

    if (rendered.failed())
    {
        // The output's own reason (a pipe closed, a device full) says more.
        if (const auto error = destination.writeError(); error.isNotEmpty())
            return juce::Result::fail ("writing " + output.describe() + " failed (" + error + ")");

        return rendered;
    }

    return destination.commit (framesWritten);
}
