#pragma once

#include "core/Lv2ValueReports.h"
#include "core/MessageThreadGestures.h"
#include "core/OutputGuard.h"
#include "engine/ReverbEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

/** The audio processor: one per plug-in instance.

    It speaks the framework's index-based parameter interface to the host and
    keeps the 18 parameter records inside the engine, so that the engine reads
    real values directly.  Everything the host may call from another thread
    while the audio thread runs (parameter setters, state restore) hands its
    work to the audio thread through the engine's atomics and clear requests;
    the callback itself never allocates, locks or waits.
*/
class KestruneNebulastride : public juce::AudioProcessor,
                             public juce::ChangeBroadcaster
{
public:
    KestruneNebulastride();
    ~KestruneNebulastride() override;

    //==========================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    void reset() override;

    /** The processor alone has no editor: the plug-in entry
        (plugin/KestruneNebulastridePlugin.h) adds it. */
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;

    /** The saved state: the framework's XML-in-binary block of one
        "KestruneNebulastride" element with the parameters, preset name, mix
        lock and editor size.  A block that does not unpack and parse in full
        changes nothing. */
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Adds "pluginVersion", "presetName" and the 18 normalized parameter
        values to an element: the part that state, preset files and the
        clipboard text share. */
    void writeParametersToXml (juce::XmlElement&);

    /** Applies the preset name and parameters of a "KestruneNebulastride"
        element (any other tag applies none), then snaps the smoothed delay
        and warp to their targets. */
    void readParametersFromXml (const juce::XmlElement&);

    /** AAX plug-in ids: "jcaa" + layout number, or "jyaa" + it for AudioSuite. */
    juce::int32 getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet& mainInputLayout,
                                                const juce::AudioChannelSet& mainOutputLayout,
                                                bool idForAudioSuite) const override;

    bool isBusesLayoutSupported (const BusesLayout&) const override;

    //==========================================================================
    // Index-based parameters, as the host sees them.
    using juce::AudioProcessor::getParameterName;
    using juce::AudioProcessor::getParameterText;
    int getNumParameters() override;
    const juce::String getParameterName (int index) override;
    juce::String getParameterID (int index) override;
    float getParameter (int index) override;
    const juce::String getParameterText (int index) override;
    float getParameterDefaultValue (int index) override;
    void setParameter (int index, float newValue) override;
    bool isMetaParameter (int index) const override;

    const juce::String getInputChannelName (int channelIndex) const override;
    const juce::String getOutputChannelName (int channelIndex) const override;
    bool isInputChannelStereoPair (int index) const override;
    bool isOutputChannelStereoPair (int index) const override;
    bool silenceInProducesSilenceOut() const override;

    //==========================================================================
    /** Converts a typed display text ("750 ms", "30") to the normalized value. */
    float getValueForText (int index, const juce::String& text);

    /** A parameter's real value (ms, %, Hz, choice number). */
    float getRealValue (int index) const;

    /** Maps a real value (ms, %, Hz, choice number) to the host's 0..1 range. */
    float toNormalized (int index, float realValue) const;

    /** The preset name shown on the editor's preset button. */
    juce::String getPresetName() const;

    /** Sets the preset name, without the characters XML does not allow
        (core/XmlCharacters.h): the name is written into preset files, the
        clipboard text and the state, which must stay readable XML. */
    void setPresetName (const juce::String& newName);

    /** True once a setting differs from the preset as it was loaded or saved
        (or from the restored state).  Clear, which is an action rather than
        a setting, and the unused parameters do not count; nor does Mix while
        the mix lock keeps it out of presets, nor Delay_Ms while the delay
        follows the tempo (the tempo moves it, not the user). */
    bool isPresetModified() const;

    //==========================================================================
    /** Applies the preset name and parameters of a preset element, as preset
        files, pasted text (presets/) and a host's own preset menu do.  Delay_Ms
        is set before DelaySync and DelayNote, so a synced preset takes the
        current tempo's time; every set reaches the host as a one-step
        gesture; Mix is left alone while the mix lock is on.  An element that
        is not ours changes nothing.  With snapDelayAndWarp the delay takes
        its new time at once instead of gliding there. */
    void applyPreset (const juce::XmlElement&, bool snapDelayAndWarp);

    /** Takes the current settings as the preset's own: after a preset is
        applied, saved or a state restored. */
    void takeSettingsAsPreset();

    /** The tempo step of a callback: a new host tempo moves a synced delay,
        and the delay in use becomes the engine's target.  processBlock runs
        it with the play head's tempo; an offline render runs it once before
        its first block, with the transport's tempo. */
    void applyTempo (float beatsPerMinute);

    /** Lets the delay and warp start at their targets with the next block
        instead of gliding there, as a restored state or a loaded preset file
        does. */
    void snapSmoothedDelayAndWarp();

    kestrune::ReverbEngine& getEngine() noexcept { return engine; }
    const OutputGuard& getOutputGuard() const noexcept { return guard; }

    //==========================================================================
    // Editor size and mix lock live here so that they outlive the editor and
    // travel with the state.  Any thread may call these.

    int getEditorWidth() const noexcept { return uiWidth.load(); }
    int getEditorHeight() const noexcept { return uiHeight.load(); }
    void setEditorSize (int width, int height) noexcept
    {
        uiWidth = width;
        uiHeight = height;
    }

    /** While locked, presets leave Mix alone. */
    bool isMixLocked() const noexcept { return mixLock.load(); }
    void setMixLock (bool shouldLock) noexcept { mixLock = shouldLock; }

private:
    std::atomic<int> uiWidth { 820 }, uiHeight { 435 };
    std::atomic<bool> mixLock { false };

    /** The engine's four channel pointers into a host buffer. */
    struct Channels
    {
        float *inL, *inR, *outL, *outR;
    };

    Channels channelsOf (juce::AudioBuffer<float>&) const;
    static void copyThrough (const Channels&, int numSamples) noexcept;

    void pushDelayTimeIntoDelayMs();

    /** Whether a value the plug-in sets off the message thread may be told
        to the host's listener there and then (see pushDelayTimeIntoDelayMs). */
    bool mayTellValuesOffTheMessageThread() const noexcept;

    /** After a restore: an LV2 host learns the values only when told. */
    void tellLv2HostTheRestoredValues();

    // What the DelayNote text appends ("", "." or "T", from the sync table):
    // set whenever the DelaySync text is formed.
    mutable std::atomic<const char*> noteSuffix { "" };

    std::atomic<bool> constructed { false };
    std::atomic<bool> notPreparing { false };

    OutputGuard guard;
    kestrune::ReverbEngine engine;

    mutable juce::SpinLock presetNameLock;
    juce::String presetName;
    std::array<float, kestrune::numParameters> presetSettings {}; // guarded by presetNameLock

    /** The framework's (protected) listener call, for lv2Reports. */
    static void reportToListeners (juce::AudioProcessor&, int parameterIndex);
    Lv2ValueReports lv2Reports { *this, reportToListeners };

    /** Sends an owed gesture: the framework's begin and end around the
        parameter's present value, told to the listeners. */
    static void sendGesture (juce::AudioProcessor&, int parameterIndex);
    MessageThreadGestures gestures { *this, sendGesture };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestruneNebulastride)
};
