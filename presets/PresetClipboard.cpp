// The clipboard form of a preset: the preset element as one line of XML.

#include "presets/PresetClipboard.h"

#include "core/KestruneNebulastride.h"
#include "core/UntrustedXml.h"
#include "presets/PresetElement.h"

void loadPresetFromText (KestruneNebulastride& processor, const juce::String& presetText)
{
    // After a paste the delay glides to its new time, as a turned knob does.
    if (const auto element = kestrune::xml::parseUntrusted (presetText))
        processor.applyPreset (*element, false);
}

juce::String getPresetAsText (KestruneNebulastride& processor)
{
    return createPresetElement (processor)->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}
