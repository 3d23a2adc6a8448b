#include "HostedState.h"

#include <pluginterfaces/vst2.x/aeffectx.h>

namespace
{
AEffect* vst2Effect (juce::AudioPluginInstance& instance)
{
    if (instance.getPluginDescription().pluginFormatName != "VST")
        return nullptr;

    return static_cast<AEffect*> (instance.getPlatformSpecificData());
}

/** The whole state travels as the bank chunk (index 0), as hosts save it. */
constexpr VstInt32 bankChunk = 0;

/** The framework's VST3 hosting keeps the component's stream under this
    name, in base 64, in its own XML element. */
constexpr const char* vst3StateElement = "VST3PluginState";
constexpr const char* vst3ComponentStream = "IComponent";

juce::MemoryBlock componentStreamOf (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock stream;

    if (const auto element = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* component = element->getChildByName (vst3ComponentStream))
            if (! stream.fromBase64Encoding (component->getAllSubText()))
                stream.reset();

    return stream;
}

juce::MemoryBlock hostStateWith (const juce::MemoryBlock& componentStream)
{
    juce::XmlElement element (vst3StateElement);
    element.createNewChildElement (vst3ComponentStream)->addTextElement (componentStream.toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (element, hostState);
    return hostState;
}
} // namespace

juce::MemoryBlock saveState (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;

    if (auto* effect = vst2Effect (instance))
    {
        void* chunk = nullptr;
        const auto size = effect->dispatcher (effect, effGetChunk, bankChunk, 0, &chunk, 0.0f);

        if (chunk != nullptr && size > 0)
            state.append (chunk, (size_t) size);
    }
    else
    {
        juce::MemoryBlock hostState;
        instance.getStateInformation (hostState);
        state = componentStreamOf (hostState);
    }

    return state;
}

void restoreState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& state)
{
    if (auto* effect = vst2Effect (instance))
        effect->dispatcher (effect, effSetChunk, bankChunk, (VstIntPtr) state.getSize(),
                            const_cast<void*> (state.getData()), 0.0f);
    else
    {
        const auto hostState = hostStateWith (state);
        instance.setStateInformation (hostState.getData(), (int) hostState.getSize());
    }
}
