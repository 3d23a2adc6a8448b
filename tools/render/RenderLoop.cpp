#include "RenderLoop.h"

#include "AutomationPlayback.h"
#include "Duration.h"
#include "Quoted.h"
#include "SettingWarnings.h"
#include "TransportPlayHead.h"

#include "core/StateElement.h"
#include "core/UntrustedXml.h"
#include "engine/DelaySyncTable.h"

#include <cmath>
#include <optional>

namespace
{
juce::Result chooseBusLayout (KestruneNebulastride& processor, int numInputChannels)
{
    // A mono source feeds the mono-in, stereo-out layout: the processor then
    // hands the one input to both sides of the engine.
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (numInputChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());

    if (! processor.setBusesLayout (layout))
        return juce::Result::fail ("the processor refuses the " + juce::String (numInputChannels) + "-in / 2-out layout");

    return juce::Result::ok();
}

/** Without a transport the processor keeps the tempo it starts with; a
    delay synced to the tempo then takes its time from that tempo, which is
    worth saying, since the user may have meant a song's own tempo. */
juce::String noteOnAssumedTempo (KestruneNebulastride& processor)
{
    const auto& coefficients = processor.getEngine().inspect().coefficients;

    if (! kestrune::syncKindAt (coefficients.syncMode.get()).followsTempo())
        return {};

    return "note: the delay is synced to the tempo (DelaySync "
         + processor.getParameterText (kestrune::delaySyncIndex).trim() + ", DelayNote "
         + processor.getParameterText (kestrune::delayNoteIndex).trim() + ") but no --bpm was given: rendering at "
         + juce::String (coefficients.hostTempo.get()) + " bpm";
}

/** The output guard silences every block that would come out louder than
    any signal should; in a render that is part of the result, and the
    silence alone would not say where it came from. */
juce::String noteOnMutedOutput (const OutputGuard& guard, juce::int64 frames, double sampleRate)
{
    return "note: the output guard muted " + durationOf (frames, sampleRate)
         + " of the output, in blocks whose level rose above its limit of +"
         + juce::String (juce::Decibels::gainToDecibels (guard.threshold), 0)
         + " dB RMS (a runaway feedback, or an input far beyond full scale)";
}

/** Counts how long the output has stayed below a level, across blocks. */
class QuietRun
{
public:
    explicit QuietRun (double silenceDecibels)
        : silence (juce::Decibels::decibelsToGain ((float) silenceDecibels, -1000.0f))
    {
    }

    /** Goes on over the block's frames from `first`; the run so far. */
    juce::int64 extend (const juce::AudioBuffer<float>& block, int first)
    {
        for (int i = first; i < block.getNumSamples(); ++i)
        {
            const auto peak = juce::jmax (std::abs (block.getSample (0, i)), std::abs (block.getSample (1, i)));
            length = peak < silence ? length + 1 : 0;
        }

        return length;
    }

private:
    const float silence;
    juce::int64 length = 0;
};
} // namespace

void applySettings (KestruneNebulastride& processor, const RenderSettings& settings,
                    const std::function<void (const juce::String&)>& warn)
{
    const auto tell = [&warn] (const juce::StringArray& lines) {
        if (warn)
            for (const auto& line : lines)
                if (line.isNotEmpty())
                    warn (line);
    };

    if (! settings.state.empty())
    {
        // A state that is only a preset (a host's preset menu hands those
        // over) loads as a preset does, with the mix lock.
        const auto element = kestrune::xml::parseUntrustedBinary (settings.state.data(), (int) settings.state.size());
        const auto mixWasLocked = element != nullptr && kestrune::stateElement::isPresetOnly (*element) && processor.isMixLocked();
        processor.setStateInformation (settings.state.data(), (int) settings.state.size());

        if (element != nullptr)
            tell (SettingWarnings::afterFile (processor, *element, juce::String (settings.stateFileName), mixWasLocked));
    }

    if (! settings.preset.empty())
    {
        // What loadPresetFile does with a file's contents, here with the
        // contents already read (and checked) from the very file named.
        if (const auto element = kestrune::xml::parseUntrustedUtf8 (settings.preset.data(), settings.preset.size()))
        {
            const auto mixWasLocked = processor.isMixLocked();
            processor.applyPreset (*element, true);
            tell (SettingWarnings::afterFile (processor, *element, juce::String (settings.presetFileName), mixWasLocked));
        }
    }

    if (settings.presetName)
    {
        // The bytes as given (the framework's string from a std::string
        // would end at the first byte that is no UTF-8): the processor
        // leaves out what is no UTF-8 character and what XML does not allow,
        // and the user hears of it.
        const auto& given = *settings.presetName;
        processor.setPresetName (juce::String::fromUTF8 (given.data(), (int) given.size()));

        if (processor.getPresetName().toStdString() != given)
            tell ({ "warning: --preset-name: characters that a preset name cannot hold (control characters, or bytes that are "
                    "no UTF-8 character) were left out: the name is "
                    + quoted (processor.getPresetName()) });
    }

    for (const auto& assignment : settings.assignments)
    {
        applyAssignment (processor, assignment);
        tell ({ SettingWarnings::afterAssignment (processor, assignment) });
    }
}

void applyAssignment (KestruneNebulastride& processor, const ParameterAssignment& assignment)
{
    const auto index = assignment.parameterIndex;

    if (assignment.kind == ParameterAssignment::Kind::normalizedValue)
        processor.setParameter (index, assignment.normalizedValue);
    else
        processor.setParameter (index, processor.getValueForText (index, juce::String (assignment.text)));
}

void startAtTheSettings (KestruneNebulastride& processor, const RenderSettings& settings)
{
    // The tempo step that the first block would run comes first, so that a
    // synced delay has its time at the transport's tempo (and the first block
    // then sees no change); then the delay and warp start at their targets
    // instead of gliding there from wherever the settings passed through.
    if (settings.bpm)
        processor.applyTempo ((float) *settings.bpm);

    processor.snapSmoothedDelayAndWarp();
}

namespace
{
/** As a host does before playing: the bus layout of the source, the rate
    and block size (which the processor also reads back from the base class
    in every callback), then the settings, and the delay and warp at their
    targets. */
juce::Result prepareToRender (KestruneNebulastride& processor, const juce::AudioFormatReader& source,
                              const RenderSettings& settings, const RenderListener& listener)
{
    if (auto layoutResult = chooseBusLayout (processor, (int) source.numChannels); layoutResult.failed())
        return layoutResult;

    processor.setNonRealtime (true);
    processor.setRateAndBufferSizeDetails (source.sampleRate, settings.blockSize);
    processor.prepareToPlay (source.sampleRate, settings.blockSize);

    applySettings (processor, settings, listener.note);
    startAtTheSettings (processor, settings);
    return juce::Result::ok();
}

/** The note on a synced delay without a transport, told once: before the
    render, or when a change of the automation makes the delay synced. */
class AssumedTempoNote
{
public:
    AssumedTempoNote (const RenderSettings& settings, const RenderListener& renderListener)
        : due (! settings.bpm && renderListener.note), listener (renderListener)
    {
    }

    void tellIfSynced (KestruneNebulastride& processor)
    {
        if (! due)
            return;

        if (const auto note = noteOnAssumedTempo (processor); note.isNotEmpty())
        {
            listener.note (note);
            due = false;
        }
    }

private:
    bool due;
    const RenderListener& listener;
};

/** One host block, as a host with sample-accurate automation plays it: in
    parts split at every change that falls inside it, the changes made on
    this thread between the parts, and each part handed to processBlock as
    a block of its own (the transport at its first sample).  A block without
    changes is one part. */
void processWithChanges (KestruneNebulastride& processor, juce::AudioBuffer<float>& block, juce::int64 blockStart,
                         AutomationPlayback& automation, TransportPlayHead* transport, AssumedTempoNote& tempoNote,
                         const RenderListener& listener)
{
    juce::MidiBuffer midi;
    const auto numSamples = block.getNumSamples();

    for (int done = 0; done < numSamples;)
    {
        const auto at = blockStart + done;

        if (automation.makeChangesAt (at, processor, transport, listener.note))
            tempoNote.tellIfSynced (processor);

        const auto part = (int) juce::jmin ((juce::int64) (numSamples - done), automation.nextChangeAt() - at);
        juce::AudioBuffer<float> partOfBlock (block.getArrayOfWritePointers(), block.getNumChannels(), done, part);

        if (transport != nullptr)
            transport->setTimeInSamples (at);

        processor.processBlock (partOfBlock, midi);
        done += part;
    }
}

/** Where a ring-out ends: after the tail has stayed quiet for long enough. */
class RingOutEnd
{
public:
    RingOutEnd (const RenderSettings& settings, double sampleRate)
        : ringsOut (settings.ringOut.has_value()),
          quietRun (ringsOut ? settings.ringOut->silenceDecibels : 0.0),
          quietSamplesToEnd (ringsOut ? juce::jmax ((juce::int64) 1, (juce::int64) std::llround (settings.ringOut->quietSeconds * sampleRate))
                                      : 0)
    {
    }

    /** After a block that began at blockStart; only the tail counts towards
        the quiet: a pause in the input is no end. */
    bool reachedAfter (const juce::AudioBuffer<float>& block, juce::int64 blockStart, juce::int64 inputLength)
    {
        const auto position = blockStart + block.getNumSamples();
        return ringsOut && position > inputLength
            && quietRun.extend (block, (int) juce::jmax ((juce::int64) 0, inputLength - blockStart)) >= quietSamplesToEnd;
    }

private:
    const bool ringsOut;
    QuietRun quietRun;
    const juce::int64 quietSamplesToEnd;
};
} // namespace

juce::Result renderThroughProcessor (KestruneNebulastride& processor,
                                     juce::AudioFormatReader& source,
                                     juce::AudioFormatWriter& destination,
                                     juce::int64 tailSamples,
                                     const RenderSettings& settings,
                                     const RenderListener& listener,
                                     juce::int64& framesWritten)
{
    framesWritten = 0;

    const auto inputLength = source.lengthInSamples;
    const auto totalLength = inputLength + tailSamples;

    if (auto prepared = prepareToRender (processor, source, settings, listener); prepared.failed())
        return prepared;

    AssumedTempoNote tempoNote (settings, listener);
    tempoNote.tellIfSynced (processor);

    AutomationPlayback automation (settings, source.sampleRate, totalLength);
    automation.warnBeforeTheRender (listener.note);

    const auto mutedBefore = processor.getOutputGuard().framesMuted();

    RingOutEnd ringOut (settings, source.sampleRate);
    std::optional<TransportPlayHead> playHead;

    if (settings.bpm)
    {
        playHead.emplace (*settings.bpm, source.sampleRate);
        processor.setPlayHead (&*playHead);
    }

    juce::AudioBuffer<float> block (2, settings.blockSize);
    auto result = juce::Result::ok();

    for (juce::int64 position = 0; position < totalLength;)
    {
        const auto numSamples = (int) juce::jmin ((juce::int64) settings.blockSize, totalLength - position);
        block.setSize (2, numSamples, false, false, true);
        block.clear();

        // A mono source leaves channel 1 at zero; the 1-in layout never reads it.
        if (position < inputLength)
        {
            const auto fromSource = (int) juce::jmin ((juce::int64) numSamples, inputLength - position);

            if (! source.read (block.getArrayOfWritePointers(), (int) source.numChannels, position, fromSource))
            {
                result = juce::Result::fail ("reading the input failed at sample " + juce::String (position));
                break;
            }
        }

        processWithChanges (processor, block, position, automation, playHead ? &*playHead : nullptr, tempoNote, listener);

        if (! destination.writeFromAudioSampleBuffer (block, 0, numSamples))
        {
            result = juce::Result::fail ("writing the output failed (is the disk full?)");
            break;
        }

        const auto hasRungOut = ringOut.reachedAfter (block, position, inputLength);
        position += numSamples;
        framesWritten = position;

        if (listener.progress)
            listener.progress (hasRungOut ? 1.0 : (double) position / (double) totalLength);

        if (hasRungOut)
            break;
    }

    processor.setPlayHead (nullptr);
    processor.releaseResources();

    if (const auto muted = processor.getOutputGuard().framesMuted() - mutedBefore; muted > 0 && result.wasOk() && listener.note)
        listener.note (noteOnMutedOutput (processor.getOutputGuard(), muted, source.sampleRate));

    return result;
}
