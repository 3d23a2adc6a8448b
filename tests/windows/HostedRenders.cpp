#include "HostedRenders.h"

#include "HostedState.h"
#include "LoadedPlugin.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
constexpr double stateSampleRate = 48000.0;
constexpr int stateBlockSize = 512;

juce::Result render (const juce::File& plugin, const juce::StringArray& fields)
{
    const juce::File state (fields[1]), input (fields[2]), output (fields[3]);
    const auto blockSize = fields[4].getIntValue();
    const auto tailSeconds = fields[5].getDoubleValue();

    if (blockSize <= 0)
        return juce::Result::fail ("no block size in a render job");

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (input.createInputStream().release(), true));

    if (reader == nullptr)
        return juce::Result::fail ("cannot read " + input.getFullPathName());

    const auto sampleRate = reader->sampleRate;
    juce::String error;
    auto loaded = loadPlugin (plugin, sampleRate, blockSize, error);

    if (loaded->instance == nullptr)
        return juce::Result::fail (error);

    auto& instance = *loaded->instance;
    instance.setNonRealtime (true);
    instance.prepareToPlay (sampleRate, blockSize);

    juce::MemoryBlock stateData;

    if (! state.loadFileAsData (stateData))
        return juce::Result::fail ("cannot read " + state.getFullPathName());

    restoreState (instance, stateData);

    output.deleteFile();
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (output.createOutputStream().release(), sampleRate, 2, 32, {}, 0));

    if (writer == nullptr)
        return juce::Result::fail ("cannot write " + output.getFullPathName());

    const auto inputLength = reader->lengthInSamples;
    const auto totalLength = inputLength + (juce::int64) std::llround (tailSeconds * sampleRate);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    for (juce::int64 position = 0; position < totalLength; position += blockSize)
    {
        const auto numSamples = (int) juce::jmin ((juce::int64) blockSize, totalLength - position);
        block.setSize (2, numSamples, false, false, true);
        block.clear();

        if (position < inputLength)
        {
            const auto fromInput = (int) juce::jmin ((juce::int64) numSamples, inputLength - position);
            reader->read (&block, 0, fromInput, position, true, true);
        }

        instance.processBlock (block, midi);
        midi.clear();

        if (! writer->writeFromAudioSampleBuffer (block, 0, numSamples))
            return juce::Result::fail ("cannot write " + output.getFullPathName());
    }

    instance.releaseResources();
    return juce::Result::ok();
}

juce::Result save (const juce::File& plugin, const juce::StringArray& fields)
{
    const juce::File output (fields[1]);
    juce::String error;
    auto loaded = loadPlugin (plugin, stateSampleRate, stateBlockSize, error);

    if (loaded->instance == nullptr)
        return juce::Result::fail (error);

    auto& instance = *loaded->instance;
    instance.prepareToPlay (stateSampleRate, stateBlockSize);

    const auto& parameters = instance.getParameters();

    for (const auto& assignment : juce::StringArray::fromTokens (fields[2], ",", {}))
    {
        const auto index = assignment.upToFirstOccurrenceOf ("=", false, false).getIntValue();

        if (! juce::isPositiveAndBelow (index, parameters.size()))
            return juce::Result::fail ("no parameter " + juce::String (index));

        parameters[index]->setValueNotifyingHost (assignment.fromFirstOccurrenceOf ("=", false, false).getFloatValue());
    }

    // One block of silence, as a host plays before it saves: a VST3 host
    // hands the changes over with the next block.
    juce::AudioBuffer<float> block (2, stateBlockSize);
    block.clear();
    juce::MidiBuffer midi;
    instance.processBlock (block, midi);

    const auto state = saveState (instance);
    instance.releaseResources();

    if (state.isEmpty() || ! output.replaceWithData (state.getData(), state.getSize()))
        return juce::Result::fail ("cannot save the state to " + output.getFullPathName());

    return juce::Result::ok();
}
} // namespace

juce::Result runJobs (const juce::File& plugin, const juce::File& jobs)
{
    juce::StringArray lines;
    jobs.readLines (lines);

    for (const auto& line : lines)
    {
        if (line.trim().isEmpty())
            continue;

        const auto fields = juce::StringArray::fromTokens (line, "\t", {});
        juce::Result result = juce::Result::fail ("unknown job: " + line);

        if (fields[0] == "render" && fields.size() == 6)
            result = render (plugin, fields);
        else if (fields[0] == "save" && fields.size() == 3)
            result = save (plugin, fields);

        if (result.failed())
            return juce::Result::fail (result.getErrorMessage() + " (job: " + line + ")");
    }

    return juce::Result::ok();
}
