#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The plug-in's state as a host keeps it in its session, and its restore.

    A VST 2 host keeps the effect's chunk (effGetChunk) and gives it back
    with effSetChunk.  A VST3 host keeps what the component writes to its
    state stream (IComponent::getState) and gives it back to the component
    and to its controller.  The framework's hosting wraps either in a file of
    its own (a bank file, an XML element with the streams in base 64); here
    the plug-in's own bytes are taken out of that wrapping and put back in,
    so that a state saved here is what any host of the format keeps. */
juce::MemoryBlock saveState (juce::AudioPluginInstance&);
void restoreState (juce::AudioPluginInstance&, const juce::MemoryBlock&);
