// The clipboard form of a preset: the preset element as one line of XML.

#include "core/KestruneNebulastride.h"

#include "core/UntrustedXml.h"

void KestruneNebulastride::loadPresetFromText (const juce::String& presetText)
{
    // After a paste the delay glides to its new time, as a turned knob does.
    if (const auto element = kestrune::xml::parseUntrusted (presetText))
        applyPreset (*element, false);
}

juce::String KestruneNebulastride::getPresetAsText()
{
    return createPresetElement()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}
