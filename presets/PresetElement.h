#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class KestruneNebulastride;

/** The preset element, shared by preset files and the clipboard text: one
    "KestruneNebulastride" element with the plug-in version, the preset name
    and the 18 normalized parameter values (what writeParametersToXml writes). */
std::unique_ptr<juce::XmlElement> createPresetElement (KestruneNebulastride&);
