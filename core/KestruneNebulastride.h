#pragma once

#include "core/OutputGuard.h"
#include "engine/ReverbEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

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

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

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

    /** Maps a real value (ms, %, Hz, choice number) to the host's 0..1 range. */
    float toNormalized (int index, float realValue) const;

    /** The preset name shown on the editor's preset button. */
    juce::String getPresetName() const;
    void setPresetName (const juce::String& newName);

    kestrune::ReverbEngine& getEngine() noexcept { return engine; }
    const OutputGuard& getOutputGuard() const noexcept { return guard; }

    /** Editor size and mix lock live here so that they outlive the editor. */
    std::atomic<int> uiWidth { 820 }, uiHeight { 435 };
    std::atomic<bool> mixLock { false };

private:
    void applyTempo (float bpm);
    void pushDelayTimeIntoDelayMs();
    void snapSmoothedDelayAndWarp();

    // What the DelayNote text appends: set whenever the DelaySync text is formed.
    enum class NoteSuffix : int { none, dotted, triplet };
    mutable std::atomic<NoteSuffix> noteSuffix { NoteSuffix::none };

    std::atomic<bool> constructed { false };
    std::atomic<bool> notPreparing { false };

    OutputGuard guard;
    kestrune::ReverbEngine engine;

    mutable juce::SpinLock presetNameLock;
    juce::String presetName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestruneNebulastride)
};
