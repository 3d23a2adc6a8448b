#include "core/KestruneNebulastride.h"

#include "core/NonFiniteSamples.h"
#include "core/ParameterText.h"
#include "core/XmlCharacters.h"
#include "engine/DelaySyncTable.h"

#include <cmath>
#include <limits>

using namespace kestrune;

namespace
{
bool isParameterIndex (int index) noexcept
{
    return index >= 0 && index < numParameters;
}

/** The host's rate truncated to the whole number the engine takes.  A rate
    that is not a number or does not fit an int gives 0, which the engine
    ignores (converting it directly would be undefined). */
int wholeSampleRate (double rate) noexcept
{
    return rate >= 1.0 && rate < 2147483647.0 ? static_cast<int> (rate) : 0;
}
} // namespace

KestruneNebulastride::KestruneNebulastride()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    // The engine has loaded every slot with normalized value -1, so setting
    // each default below changes every parameter and computes every
    // coefficient; DelaySync and DelayNote also push the delay into Delay_Ms.
    for (int index = 0; index < numParameters; ++index)
        setParameter (index, getParameterDefaultValue (index));

    setPresetName ("Default");
    takeSettingsAsPreset();
    setLatencySamples (0);

    uiWidth = 820;
    uiHeight = 435;
    mixLock = false;

    // The defaults take effect at once; only the modulation depth glides in.
    engine.snapSmoothedToTargets();
    constructed = true;

    // From here on, a host may call from any thread.
    gestures.start();
}

KestruneNebulastride::~KestruneNebulastride()
{
    // Before anything of the processor goes: a gesture sent now would find
    // it half destroyed.
    gestures.stop();
}

//==============================================================================
const juce::String KestruneNebulastride::getName() const { return "KestruneNebulastride"; }

void KestruneNebulastride::prepareToPlay (double sampleRate, int)
{
    notPreparing = false;
    engine.setSampleRate (wholeSampleRate (sampleRate));
    notPreparing = true;

    // The LV2 wrapper prepares the processor once, as it creates the
    // instance, right after it has started to listen to the parameters: the
    // first moment at which its host can be told the values the processor
    // was constructed with.  Other wrappers may prepare on the audio thread;
    // for them this does nothing.
    lv2Reports.reportAll();
}

void KestruneNebulastride::releaseResources() {}

void KestruneNebulastride::reset()
{
    // Hosts call this from their own choice of thread; the clear itself runs
    // on the audio thread before the next block, never under a running network.
    notPreparing = false;
    engine.controls().requestClear();
    notPreparing = true;
}

void KestruneNebulastride::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    lv2Reports.reportAskedFor();

    const int n = buffer.getNumSamples();
    if (buffer.getNumChannels() < 1 || n < 0)
        return;

    engine.setSampleRate (wholeSampleRate (getSampleRate()));

    if (auto* hostPlayHead = getPlayHead())
        if (const auto position = hostPlayHead->getPosition())
            applyTempo (static_cast<float> (position->getBpm().orFallback (120.0)));

    // Clears and snaps asked for since the last block happen here, the snap
    // after the tempo step: a state restored with a synced delay then starts
    // at the time the host's tempo gives, instead of gliding there from the
    // time it was saved with.
    const int mode = engine.beginCallback();

    const auto channels = channelsOf (buffer);

    // A NaN or infinity from upstream never enters the network: it plays as
    // silence, and everything around it is processed as usual.
    if (nonFinite::anyIn (channels.inL, n))
        nonFinite::replaceWithSilence (channels.inL, n);
    if (channels.inR != channels.inL && nonFinite::anyIn (channels.inR, n))
        nonFinite::replaceWithSilence (channels.inR, n);

    if (engine.isReady() && constructed && notPreparing)
        engine.process (mode, channels.inL, channels.inR, channels.outL, channels.outR, n);
    else
        copyThrough (channels, n);

    // A network driven far past full scale can still overflow.  Whatever it
    // holds then is lost anyway: it starts again from silence at once,
    // rather than ringing on as NaN until someone presses Clear.  The
    // guard's level measurement finds that too, in the one pass over the
    // output that the usual, finite block needs.
    const auto level = OutputGuard::measure (channels.outL, channels.outR, n);
    if (level.allFinite())
    {
        guard.apply (level, channels.outL, channels.outR);
    }
    else
    {
        engine.clearAll();
        nonFinite::replaceWithSilence (channels.outL, n);
        nonFinite::replaceWithSilence (channels.outR, n);
        guard.apply (channels.outL, channels.outR, n);
    }
}

void KestruneNebulastride::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    lv2Reports.reportAskedFor();

    if (buffer.getNumChannels() < 1)
        return;

    const int n = buffer.getNumSamples();
    const auto channels = channelsOf (buffer);
    copyThrough (channels, n);
    nonFinite::replaceWithSilence (channels.outL, n);
    nonFinite::replaceWithSilence (channels.outR, n);
}

KestruneNebulastride::Channels KestruneNebulastride::channelsOf (juce::AudioBuffer<float>& buffer) const
{
    // Processing is in place.  A mono input feeds both sides of the engine;
    // with a mono output both engine outputs land on channel 0, the right one
    // last.  A host buffer with fewer channels than the layout reuses its last.
    const int lastChannel = buffer.getNumChannels() - 1;
    const int rightIn = getTotalNumInputChannels() == 1 ? 0 : juce::jmin (1, lastChannel);
    const int rightOut = getTotalNumOutputChannels() == 1 ? 0 : juce::jmin (1, lastChannel);
    return { buffer.getWritePointer (0), buffer.getWritePointer (rightIn),
             buffer.getWritePointer (0), buffer.getWritePointer (rightOut) };
}

void KestruneNebulastride::copyThrough (const Channels& channels, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float left = channels.inL[i];
        const float right = channels.inR[i];
        channels.outL[i] = left;
        channels.outR[i] = right;
    }
}

void KestruneNebulastride::applyTempo (float bpm)
{
    engine.applyHostTempo (bpm);
}

double KestruneNebulastride::getTailLengthSeconds() const
{
    // The reverb may ring forever (Feedback at 100 %).  The framework's VST3
    // and VST 2 wrappers pass only positive infinity on to the host as an
    // infinite tail; the largest finite double times the sample rate would
    // overflow there and could read as no tail at all.
    return std::numeric_limits<double>::infinity();
}
bool KestruneNebulastride::acceptsMidi() const { return false; }
bool KestruneNebulastride::producesMidi() const { return false; }

juce::AudioProcessorEditor* KestruneNebulastride::createEditor() { return nullptr; }
bool KestruneNebulastride::hasEditor() const { return false; }

int KestruneNebulastride::getNumPrograms() { return 0; }
int KestruneNebulastride::getCurrentProgram() { return 0; }
void KestruneNebulastride::setCurrentProgram (int) {}
const juce::String KestruneNebulastride::getProgramName (int) { return {}; }
void KestruneNebulastride::changeProgramName (int, const juce::String&) {}

bool KestruneNebulastride::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const int ins = layouts.getMainInputChannels();
    const int outs = layouts.getMainOutputChannels();
    return (ins == 1 && outs == 1) || (ins == 1 && outs == 2) || (ins == 2 && outs == 2);
}

//==============================================================================
int KestruneNebulastride::getNumParameters() { return numParameters; }

const juce::String KestruneNebulastride::getParameterName (int index)
{
    return isParameterIndex (index) ? juce::String (parameterTable[index].identifier) : juce::String();
}

juce::String KestruneNebulastride::getParameterID (int index)
{
    // Hosts key automation and saved sessions on these, so they are the
    // identifiers themselves rather than the framework's index numbers.
    return getParameterName (index);
}

float KestruneNebulastride::getParameter (int index)
{
    return isParameterIndex (index) ? engine.controls().getNormalizedValue (index) : 0.0f;
}

float KestruneNebulastride::getParameterDefaultValue (int index)
{
    return isParameterIndex (index) ? engine.controls().getSlot (index).defaultNormalized() : 0.0f;
}

void KestruneNebulastride::setParameter (int index, float newValue)
{
    if (! isParameterIndex (index))
        return;

    // A value that is not a finite number would reach the delay lines and
    // stay there for good; it changes nothing.  Host values are 0..1 by
    // definition, but a hand-edited preset or state can say anything: a
    // Feedback of 5 would drive the loops past unit gain into a blast.
    if (std::isfinite (newValue))
        newValue = juce::jlimit (0.0f, 1.0f, newValue);

    if (std::isfinite (newValue) && ! (newValue == engine.controls().getNormalizedValue (index)))
    {
        engine.controls().setParameter (index, newValue);
        sendChangeMessage();
    }

    if (index == delaySyncIndex || index == delayNoteIndex)
        pushDelayTimeIntoDelayMs();
}

void KestruneNebulastride::pushDelayTimeIntoDelayMs()
{
    // The host and the editor show the delay actually in use, and the host
    // records the change as a gesture on Delay_Ms.
    const float normalized = toNormalized (delayMsIndex, engine.controls().getDelayTimeMs());

    if (gestures.mustDefer())
    {
        // A host's own thread, such as its automation, which Ardour runs on
        // its process threads inside its change of DelaySync or DelayNote:
        // the engine takes the delay at once, the host's listener hears the
        // value without a gesture, and the gesture follows from the message
        // thread.
        setParameter (delayMsIndex, normalized);

        if (mayTellValuesOffTheMessageThread())
            sendParamChangeMessageToListeners (delayMsIndex, normalized);

        gestures.owe (delayMsIndex);
    }
    else
    {
        beginParameterChangeGesture (delayMsIndex);
        setParameterNotifyingHost (delayMsIndex, normalized);
        endParameterChangeGesture (delayMsIndex);
    }

    // This may be the answer to an LV2 host's own change of DelaySync or
    // DelayNote, which the LV2 wrapper applies deaf to any report.
    lv2Reports.reportAgainWithNextBlock (delayMsIndex);
}

bool KestruneNebulastride::mayTellValuesOffTheMessageThread() const noexcept
{
    // The VST 2 wrapper marks the host's own change of a parameter with a
    // one-shot flag, so as not to echo it back, and the first report it hears
    // on that thread spends the flag.  A report of Delay_Ms made inside the
    // host's change of DelaySync would be dropped by it, and the host's own
    // DelaySync echoed back instead, from its process thread.  There the
    // value goes with the gesture, from the message thread.  (The VST3 and
    // LV2 wrappers drop a report made inside the host's own change without
    // harm; the LV2 one is told again with the next block.)
    return wrapperType != wrapperType_VST;
}

void KestruneNebulastride::sendGesture (juce::AudioProcessor& processor, int parameterIndex)
{
    // The present value, not the one the gesture was owed for: a later
    // change already replaced that.  It is only told, not set again, so a
    // host's change racing this cannot be undone by it.
    auto& self = static_cast<KestruneNebulastride&> (processor);
    self.beginParameterChangeGesture (parameterIndex);
    self.sendParamChangeMessageToListeners (parameterIndex, self.getParameter (parameterIndex));
    self.endParameterChangeGesture (parameterIndex);
}

void KestruneNebulastride::reportToListeners (juce::AudioProcessor& processor, int parameterIndex)
{
    auto& self = static_cast<KestruneNebulastride&> (processor);
    self.sendParamChangeMessageToListeners (parameterIndex, self.getParameter (parameterIndex));
}

const juce::String KestruneNebulastride::getParameterText (int index)
{
    if (! isParameterIndex (index))
        return {};

    const float v = engine.controls().getRealValue (index);

    switch (parameterTable[index].display)
    {
        case DisplayStyle::percent:
            return text::withDecimals (v, 1) + " %";
        case DisplayStyle::plain:
            return text::withDecimals (v, 1);
        case DisplayStyle::milliseconds:
            return text::withDecimals (engine.controls().getDisplayedDelayTimeMs(), 1) + " ms";
        case DisplayStyle::hertzTens:
            return text::hertzToTens (v);
        case DisplayStyle::hertzHundredths:
            return text::withDecimals (v, 2) + " Hz";
        case DisplayStyle::syncChoice:
            noteSuffix = text::noteSuffix (v);
            return text::syncChoice (v);
        case DisplayStyle::noteChoice:
            return text::noteChoice (v) + noteSuffix.load();
        case DisplayStyle::clearToggle:
            return v >= 0.5f ? "Cleared" : "ClearedAgain ";
        case DisplayStyle::modeChoice:
            return text::modeChoice (v);
    }

    return {};
}

bool KestruneNebulastride::isMetaParameter (int) const { return true; }

float KestruneNebulastride::getValueForText (int index, const juce::String& typed)
{
    if (! isParameterIndex (index))
        return 0.0f;
    return toNormalized (index, text::realValueFromTypedText (parameterTable[index].display, typed));
}

float KestruneNebulastride::getRealValue (int index) const
{
    return isParameterIndex (index) ? engine.controls().getRealValue (index) : 0.0f;
}

float KestruneNebulastride::toNormalized (int index, float realValue) const
{
    return isParameterIndex (index) ? engine.controls().getSlot (index).toNormalized (realValue) : 0.0f;
}

//==============================================================================
const juce::String KestruneNebulastride::getInputChannelName (int channelIndex) const { return juce::String (channelIndex + 1); }
const juce::String KestruneNebulastride::getOutputChannelName (int channelIndex) const { return juce::String (channelIndex + 1); }
bool KestruneNebulastride::isInputChannelStereoPair (int) const { return true; }
bool KestruneNebulastride::isOutputChannelStereoPair (int) const { return true; }
bool KestruneNebulastride::silenceInProducesSilenceOut() const { return false; }

juce::String KestruneNebulastride::getPresetName() const
{
    const juce::SpinLock::ScopedLockType lock (presetNameLock);
    return presetName;
}

void KestruneNebulastride::setPresetName (const juce::String& newName)
{
    // Every name passes here on its way to a preset file, the clipboard and
    // the host's project, all of them XML: typed into the save dialog, given
    // to the renderer, or read from a state, a preset or pasted text.  A
    // character XML does not allow would make those unreadable to any XML
    // reader (ours included), so it is left out here, once for all of them.
    auto name = kestrune::xmltext::withOnlyXmlCharacters (newName);

    const juce::SpinLock::ScopedLockType lock (presetNameLock);
    presetName.swapWith (name);
}

void KestruneNebulastride::takeSettingsAsPreset()
{
    std::array<float, numParameters> settings {};
    for (int index = 0; index < numParameters; ++index)
        settings[(size_t) index] = getParameter (index);

    const juce::SpinLock::ScopedLockType lock (presetNameLock);
    presetSettings = settings;
}

bool KestruneNebulastride::isPresetModified() const
{
    std::array<float, numParameters> preset {};
    {
        const juce::SpinLock::ScopedLockType lock (presetNameLock);
        preset = presetSettings;
    }

    const bool delayFollowsTempo = kestrune::syncKindOf (engine.controls().getRealValue (delaySyncIndex)).followsTempo();

    for (int index = 0; index < numParameters; ++index)
    {
        const bool counts = index != clearIndex && index < reserved1Index
                         && ! (index == mixIndex && mixLock)
                         && ! (index == delayMsIndex && delayFollowsTempo);

        if (counts && engine.controls().getNormalizedValue (index) != preset[(size_t) index])
            return true;
    }

    return false;
}

void KestruneNebulastride::snapSmoothedDelayAndWarp()
{
    engine.controls().requestSnapToTargets();
}
