// The plug-in entry: what every format wrapper creates, and its editor.

#include "plugin/KestruneNebulastridePlugin.h"

#include "editor/KestruneNebulastrideEditor.h"

juce::AudioProcessorEditor* KestruneNebulastridePlugin::createEditor()
{
    return new KestruneNebulastrideEditor (*this);
}

bool KestruneNebulastridePlugin::hasEditor() const { return true; }

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KestruneNebulastridePlugin();
}
