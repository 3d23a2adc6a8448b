// The preset element, shared by preset files and the clipboard text.

#include "presets/PresetElement.h"

#include "core/KestruneNebulastride.h"
#include "core/StateElement.h"

std::unique_ptr<juce::XmlElement> createPresetElement (KestruneNebulastride& processor)
{
    auto element = std::make_unique<juce::XmlElement> (kestrune::stateElement::tag);
    processor.writeParametersToXml (*element);
    return element;
}
